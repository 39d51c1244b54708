#include "support/ScriptedServer.h"

#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace zeto::test {

namespace {
// Kept queued in the socket at most, so what went out is close to what the client took.
constexpr qint64 kHighWater = 64 * 1024;
}  // namespace

ScriptedServer::Answer ScriptedServer::Answer::pattern(qint64 length, bool chunked) {
    Answer answer;
    answer.headers = {{"Content-Type", "application/octet-stream"}};
    answer.length = length;
    answer.chunked = chunked;
    return answer;
}

char ScriptedServer::patternByte(qint64 offset) {
    return char((offset * 131 + (offset >> 12)) & 0xff);
}

QByteArray ScriptedServer::pattern(qint64 offset, qint64 length) {
    QByteArray out(length, Qt::Uninitialized);
    for (qint64 i = 0; i < length; ++i) out[i] = patternByte(offset + i);
    return out;
}

class ScriptedServer::Server : public QTcpServer {
public:
    mutable QMutex mutex;
    Responder responder;
    QList<Request> seen;
    QList<Connection> connections;

    Server() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) serve(socket);
        });
    }

private:
    struct Sending {
        QPointer<QTcpSocket> socket;
        Answer answer;
        int connection = 0;
        qint64 offset = 0;
        qint64 headSize = 0;
        qint64 written = 0;
        bool bodyQueued = false;
        bool waiting = false;  // a delayed piece is due
    };

    void update(int connection, const std::function<void(Connection&)>& change) {
        QMutexLocker lock(&mutex);
        change(connections[connection]);
    }

    void serve(QTcpSocket* socket) {
        StandInHttpServer::whenReceived(
            socket, [this, socket](const Request& request) { answer(socket, request); });
    }

    void answer(QTcpSocket* socket, const Request& request) {
        auto state = std::make_shared<Sending>();
        state->socket = socket;
        {
            QMutexLocker lock(&mutex);
            const int index = int(seen.size());
            seen.push_back(request);
            state->answer = responder ? responder(request, index) : Answer{404, {}, {}, 0};
            state->connection = int(connections.size());
            connections.push_back(Connection{});
        }
        const int connection = state->connection;
        connect(socket, &QTcpSocket::disconnected, this, [this, state, connection] {
            update(connection, [](Connection& c) {
                if (!c.sentAll)
                    c.closedByClient = true;
            });
        });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, state](qint64 n) {
            state->written += n;
            const qint64 taken = std::max<qint64>(0, state->written - state->headSize);
            update(state->connection, [taken](Connection& c) { c.bodyBytesTaken = taken; });
            if (!state->waiting)
                pump(state);
        });
        const Answer& a = state->answer;
        if (a.hang)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + " Scripted\r\n";
        for (const auto& [name, value] : a.headers) head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n";
        if (a.chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (a.length >= 0)
            head += "Content-Length: " + QByteArray::number(bodyLength(a)) + "\r\n";
        head += "\r\n";
        state->headSize = head.size();
        socket->write(head);
        if (a.delayBodyMs > 0) {
            state->waiting = true;
            QTimer::singleShot(a.delayBodyMs, socket, [this, state] {
                state->waiting = false;
                pump(state);
            });
            return;
        }
        pump(state);
    }

    static qint64 bodyLength(const Answer& a) {
        return a.body.isEmpty() ? a.length : a.body.size();
    }

    void pump(const std::shared_ptr<Sending>& state) {
        QTcpSocket* socket = state->socket;
        if (!socket || state->waiting)
            return;
        const Answer& a = state->answer;
        const qint64 total = bodyLength(a);
        while (!state->bodyQueued && socket->bytesToWrite() < kHighWater) {
            const qint64 left = total < 0 ? a.pieceSize : total - state->offset;
            const qint64 size = std::min<qint64>(a.pieceSize, left);
            if (size > 0) {
                const QByteArray piece = a.body.isEmpty() ? pattern(state->offset, size)
                                                          : a.body.mid(state->offset, size);
                if (a.chunked)
                    socket->write(QByteArray::number(size, 16) + "\r\n" + piece + "\r\n");
                else
                    socket->write(piece);
                state->offset += size;
            }
            if (total >= 0 && state->offset >= total) {
                if (a.chunked)
                    socket->write("0\r\n\r\n");
                state->bodyQueued = true;
                break;
            }
            if (a.pieceDelayMs > 0) {
                state->waiting = true;
                QTimer::singleShot(a.pieceDelayMs, socket, [this, state] {
                    state->waiting = false;
                    pump(state);
                });
                return;
            }
        }
        if (state->bodyQueued && socket->bytesToWrite() == 0) {
            update(state->connection, [](Connection& c) { c.sentAll = true; });
            socket->disconnectFromHost();
        }
    }
};

ScriptedServer::ScriptedServer(const QHostAddress& address) : address_(address) {
    server_ = new Server;
    server_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, server_, &QObject::deleteLater);
    thread_.start();
    QSemaphore ready;
    Server* server = server_;
    quint16* port = &port_;
    QMetaObject::invokeMethod(server_, [server, port, address, &ready] {
        server->listen(address, 0);
        *port = server->serverPort();
        ready.release();
    });
    ready.acquire();
}

ScriptedServer::~ScriptedServer() {
    thread_.quit();
    thread_.wait();
}

QUrl ScriptedServer::url(const QString& path) const {
    return QUrl(QStringLiteral("http://%1:%2%3").arg(address_.toString()).arg(port_).arg(path));
}

void ScriptedServer::setResponder(Responder responder) {
    QMutexLocker lock(&server_->mutex);
    server_->responder = std::move(responder);
}

QList<ScriptedServer::Request> ScriptedServer::requests() const {
    QMutexLocker lock(&server_->mutex);
    return server_->seen;
}

QList<ScriptedServer::Connection> ScriptedServer::connections() const {
    QMutexLocker lock(&server_->mutex);
    return server_->connections;
}

}  // namespace zeto::test
