#include "support/StandInProxy.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "support/TestEnvironment.h"

namespace zeto::test {

StandInProxy::Reply StandInProxy::Reply::json(int status, const QByteArray& body) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.headers = {{"Content-Type", "application/json"}};
    return reply;
}

StandInProxy::Reply StandInProxy::Reply::mp3(const QByteArray& audio) {
    Reply reply;
    reply.body = audio;
    reply.headers = {{"Content-Type", "audio/mpeg"}};
    return reply;
}

StandInProxy::Reply StandInProxy::Reply::streamed(const QByteArray& audio, int chunkSize,
                                                  int delayMs) {
    Reply reply = mp3(audio);
    reply.chunkSize = chunkSize;
    reply.chunkDelayMs = delayMs;
    return reply;
}

class StandInProxy::Server : public QTcpServer {
public:
    mutable QMutex mutex;
    Responder speech;
    QList<QByteArray> features;
    int healthStatus = 200;
    QList<Request> seen;
    int speechCount = 0;
    QHash<int, std::chrono::steady_clock::time_point> sentAt;

    // `speech` is the speech request's index, -1 for any other request.
    void noteSent(int speech) {
        if (speech < 0)
            return;
        QMutexLocker lock(&mutex);
        sentAt.insert(speech, std::chrono::steady_clock::now());
    }

    Server() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) serve(socket);
        });
    }

private:
    void serve(QTcpSocket* socket) {
        ServedRequest::whenReceived(
            socket, [this, socket](const ServedRequest& request) { answer(socket, request); });
    }

    void answer(QTcpSocket* socket, const Request& request) {
        Reply reply;
        int speechIndex = -1;
        {
            QMutexLocker lock(&mutex);
            seen.push_back(request);
            if (request.path.endsWith("/healthz")) {
                QJsonArray list;
                for (const QByteArray& feature : features) list.append(QString::fromUtf8(feature));
                reply = Reply::json(healthStatus,
                                    QJsonDocument(QJsonObject{{"features", list}}).toJson());
            } else if (request.path.endsWith("/tts") && speech) {
                speechIndex = speechCount++;
                reply = speech(request, speechIndex);
            } else {
                reply = Reply::json(404, R"({"error":"not_found"})");
            }
        }
        if (reply.hang)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Answer\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n";
        if (reply.chunkSize > 0 && reply.cutAfter < 0) {
            head += "Transfer-Encoding: chunked\r\n\r\n";
            socket->write(head);
            sendChunks(socket, reply.body, reply.chunkSize, reply.chunkDelayMs, speechIndex);
            return;
        }
        head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
        socket->write(head);
        if (reply.cutAfter >= 0) {
            socket->write(reply.body.left(reply.cutAfter));
            // Close once what was written has gone out, short of the announced length.
            QTimer::singleShot(100, socket, [socket] { socket->disconnectFromHost(); });
            return;
        }
        socket->write(reply.body);
        noteSent(speechIndex);
        socket->disconnectFromHost();
    }

    void sendChunks(QTcpSocket* socket, QByteArray rest, int size, int delayMs, int speech) {
        QPointer<QTcpSocket> guard(socket);
        if (rest.isEmpty()) {
            socket->write("0\r\n\r\n");
            noteSent(speech);
            socket->disconnectFromHost();
            return;
        }
        const QByteArray piece = rest.left(size);
        socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        socket->flush();
        rest.remove(0, piece.size());
        QTimer::singleShot(delayMs, socket, [this, guard, rest, size, delayMs, speech] {
            if (guard)
                sendChunks(guard, rest, size, delayMs, speech);
        });
    }
};

StandInProxy::StandInProxy() {
    server_ = new Server;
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

StandInProxy::~StandInProxy() {
    thread_.quit();
    thread_.wait();
}

QUrl StandInProxy::baseURL() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port_));
}

void StandInProxy::setSpeech(Responder responder) {
    QMutexLocker lock(&server_->mutex);
    server_->speech = std::move(responder);
    server_->speechCount = 0;
    server_->sentAt.clear();
}

void StandInProxy::setHealth(const QList<QByteArray>& features, int status) {
    QMutexLocker lock(&server_->mutex);
    server_->features = features;
    server_->healthStatus = status;
}

QList<StandInProxy::Request> StandInProxy::requests() const {
    QMutexLocker lock(&server_->mutex);
    return server_->seen;
}

std::optional<std::chrono::steady_clock::time_point> StandInProxy::speechSentAt(int index) const {
    QMutexLocker lock(&server_->mutex);
    if (!server_->sentAt.contains(index))
        return std::nullopt;
    return server_->sentAt.value(index);
}

QList<StandInProxy::Request> StandInProxy::speechRequests() const {
    QList<Request> result;
    for (const Request& request : requests())
        if (request.path.endsWith("/tts"))
            result.push_back(request);
    return result;
}

QByteArray fixtureMP3() {
    QFile file(fixture(QStringLiteral("speech-en-24k.mp3")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace zeto::test
