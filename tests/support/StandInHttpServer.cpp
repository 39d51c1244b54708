/*
 * Serves HTTP from a QTcpServer on its own thread, one request per connection. whenReceived
 * collects a request, Server::answer records it and asks the handler for a Reply, and write sends
 * that whole, chunked or cut short. A gated reply is stored in its Gate, and opening the gate
 * posts the write back to the server's thread, where the sockets live. Other threads share the
 * request record and the gates, each behind a mutex.
 */
#include "support/StandInHttpServer.h"

#include <QJsonDocument>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace zeto::test {

// The first match wins, and names are compared without case. A missing header and an empty one
// both give an empty value.
QByteArray StandInHttpServer::Request::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QJsonObject StandInHttpServer::Request::json() const {
    return QJsonDocument::fromJson(body).object();
}

QString StandInHttpServer::Request::path() const {
    return QUrl::fromEncoded(target).path();
}

QUrlQuery StandInHttpServer::Request::query() const {
    return QUrlQuery(QUrl::fromEncoded(target));
}

void StandInHttpServer::Gate::open() {
    std::function<void()> flush;
    {
        QMutexLocker lock(&mutex_);
        open_ = true;
        // Copied under the lock but run after it, so the callbacks never run with the gate's mutex
        // held.
        flush = flush_;
    }
    if (flush)
        flush();
}

bool StandInHttpServer::Gate::isOpen() const {
    QMutexLocker lock(&mutex_);
    return open_;
}

StandInHttpServer::Reply StandInHttpServer::Reply::json(int status, const QByteArray& body) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.headers = {{"Content-Type", "application/json"}};
    return reply;
}

StandInHttpServer::Reply StandInHttpServer::Reply::json(int status, const QJsonObject& body) {
    return json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

StandInHttpServer::Reply StandInHttpServer::Reply::redirect(const QByteArray& location) {
    Reply reply;
    reply.status = 302;
    reply.headers = {{"Location", location}};
    return reply;
}

void StandInHttpServer::whenReceived(QTcpSocket* socket,
                                     std::function<void(const Request&)> handle) {
    // Shared by the repeated readyRead calls, since a request may arrive in several pieces. The
    // head is parsed afresh each time until the body is complete too.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, handle] {
        *buffer += socket->readAll();
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        Request request;
        // Lines were split at '\n' only, so trimming removes the '\r' left at the end.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.target = first.value(1);
        qsizetype length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.push_back({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n": a head of 60 bytes with Content-Length 10 needs 74
        // bytes. Without that header the length is 0 and the head alone completes the request.
        if (buffer->size() < headEnd + 4 + length)
            return;
        request.body = buffer->mid(headEnd + 4, length);
        buffer->clear();
        // Stops reading before the handler runs, so later bytes cannot trigger a second call. The
        // connection that deletes the socket stays.
        socket->disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        handle(request);
    });
}

class StandInHttpServer::Server : public QTcpServer {
public:
    Server(Handler handler, SentHandler sent)
        : handler_(std::move(handler)), sent_(std::move(sent)) {
        // One signal may stand for several waiting connections, so the loop takes them all.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) serve(socket);
        });
    }

    mutable QMutex mutex;
    QList<Request> seen;

private:
    void serve(QTcpSocket* socket) {
        whenReceived(socket, [this, socket](const Request& request) { answer(socket, request); });
    }

    void answer(QTcpSocket* socket, const Request& request) {
        int index = 0;
        {
            // Recorded before the handler runs, with the lock released in between, so a handler
            // may read requests() without blocking itself. The size before the append is the
            // index, so the first request gets 0.
            QMutexLocker lock(&mutex);
            index = static_cast<int>(seen.size());
            seen.push_back(request);
        }
        Reply reply = handler_ ? handler_(request, index) : Reply::json(404, "{}");
        // The socket stays open and silent until the peer hangs up.
        if (reply.hang)
            return;
        if (reply.gate) {
            std::shared_ptr<Gate> gate = reply.gate;
            QPointer<QTcpSocket> guard(socket);
            // The check and the storing of the callback share one lock; otherwise the gate could
            // open between them and this answer would never be sent.
            QMutexLocker lock(&gate->mutex_);
            if (!gate->open_) {
                // Each held answer wraps the one before it, so three of them go out in the order
                // 1, 2, 3.
                const std::function<void()> earlier = gate->flush_;
                QPointer<Server> self(this);
                gate->flush_ = [self, guard, reply, request, index, earlier] {
                    if (earlier)
                        earlier();
                    if (!self)
                        return;
                    // Gates are usually opened on another thread, and a socket may be used only on
                    // its own. Server and socket are checked again inside, as either may be gone
                    // when the call runs.
                    QMetaObject::invokeMethod(self, [self, guard, reply, request, index] {
                        if (self && guard)
                            self->write(guard, reply, request, index);
                    });
                };
                return;
            }
        }
        write(socket, reply, request, index);
    }

    void write(QTcpSocket* socket, const Reply& reply, const Request& request, int index) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n";
        // A cut takes precedence over chunking, because it needs an announced length to fall short
        // of.
        if (reply.chunkSize > 0 && reply.cutAfter < 0) {
            head += "Transfer-Encoding: chunked\r\n\r\n";
            socket->write(head);
            sendChunks(socket, reply.body, reply.chunkSize, reply.chunkDelayMs, request, index);
            return;
        }
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        socket->write(head);
        // With a 100-byte body and cutAfter 40, the head announces 100 and 40 are sent. The sent
        // handler is not called for a cut answer.
        if (reply.cutAfter >= 0) {
            socket->write(reply.body.left(reply.cutAfter));
            // Close once what was written has gone out, short of the announced length.
            QTimer::singleShot(100, socket, [socket] { socket->disconnectFromHost(); });
            return;
        }
        socket->write(reply.body);
        noteSent(request, index);
        // Closes only after the pending bytes have been written.
        socket->disconnectFromHost();
    }

    // Sends one piece per call and re-arms a timer for the rest: 10 bytes in pieces of 4 go out as
    // 4, 4 and 2, then the empty chunk that ends the body. Sizes are in hexadecimal, so 16 bytes
    // are announced as "10".
    void sendChunks(QTcpSocket* socket, QByteArray rest, int size, int delayMs,
                    const Request& request, int index) {
        QPointer<QTcpSocket> guard(socket);
        if (rest.isEmpty()) {
            socket->write("0\r\n\r\n");
            noteSent(request, index);
            socket->disconnectFromHost();
            return;
        }
        const QByteArray piece = rest.left(size);
        socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        socket->flush();
        rest.remove(0, piece.size());
        // The socket is the timer's context, so a peer that hangs up ends the sequence.
        QTimer::singleShot(delayMs, socket, [this, guard, rest, size, delayMs, request, index] {
            if (guard)
                sendChunks(guard, rest, size, delayMs, request, index);
        });
    }

    void noteSent(const Request& request, int index) {
        if (sent_)
            sent_(request, index);
    }

    Handler handler_;
    SentHandler sent_;
};

// Returns only once the server listens, so baseURL has its port at once. Listening happens on the
// server's thread because its sockets must belong there; port 0 lets the system choose a free one.
// The wait also keeps `ready` alive while the other thread uses it.
StandInHttpServer::StandInHttpServer(Handler handler, SentHandler sent) {
    server_ = new Server(std::move(handler), std::move(sent));
    server_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, server_, &QObject::deleteLater);
    thread_.start();
    QSemaphore ready;
    Server* server = server_;
    quint16* port = &port_;
    QMetaObject::invokeMethod(server_, [server, port, &ready] {
        server->listen(QHostAddress::LocalHost, 0);
        *port = server->serverPort();
        ready.release();
    });
    ready.acquire();
}

StandInHttpServer::~StandInHttpServer() {
    // The thread must have ended before its QThread member is destroyed; its end also deletes the
    // server.
    thread_.quit();
    thread_.wait();
}

QUrl StandInHttpServer::baseURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_));
}

QByteArray StandInHttpServer::redirectLocation(const QUrl& url) {
    QTcpSocket socket;
    socket.connectToHost(url.host(), static_cast<quint16>(url.port(80)));
    if (!socket.waitForConnected(10000))
        return {};
    socket.write("GET " + url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                 " HTTP/1.1\r\nHost: " + url.host().toUtf8() + "\r\nConnection: close\r\n\r\n");
    // Reads until the server closes the connection or stays silent for ten seconds.
    QByteArray answer;
    while (socket.waitForReadyRead(10000)) answer += socket.readAll();
    answer += socket.readAll();
    for (const QByteArray& line : answer.left(answer.indexOf("\r\n\r\n")).split('\n')) {
        // Only the comparison is lower-cased, so the value keeps its case; "location:" has nine
        // characters.
        if (line.toLower().startsWith("location:"))
            return line.mid(9).trimmed();
    }
    return {};
}

// Returns a copy taken under the lock, so the caller can go through it while new requests arrive.
QList<StandInHttpServer::Request> StandInHttpServer::requests() const {
    QMutexLocker lock(&server_->mutex);
    return server_->seen;
}

}  // namespace zeto::test
