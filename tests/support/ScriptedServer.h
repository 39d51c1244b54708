#pragma once
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QThread>
#include <QUrl>
#include <functional>

#include "support/StandInHttpServer.h"

namespace zeto::test {

// An HTTP server on a loopback address that answers as scripted, misbehaving on purpose (endless,
// trickling, redirecting, undecodable answers), on a thread of its own. It counts what the client
// really took, so a test can tell how much a client buffered and when it hung up.
class ScriptedServer {
public:
    using Request = StandInHttpServer::Request;
    struct Answer {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        // The body: these bytes, else `length` bytes of the pattern (-1: the pattern for ever).
        QByteArray body;
        qint64 length = 0;
        bool chunked = false;
        // The body goes out in pieces of this size, `pieceDelayMs` apart (0: as fast as the
        // client takes them).
        int pieceSize = 64 * 1024;
        int pieceDelayMs = 0;
        // Silence after the head, before the body.
        int delayBodyMs = 0;
        bool hang = false;  // never answer

        static Answer pattern(qint64 length, bool chunked = false);
    };
    // What one connection saw.
    struct Connection {
        qint64 bodyBytesTaken = 0;  // body bytes the client's socket accepted
        bool sentAll = false;
        bool closedByClient = false;  // the client hung up before the answer was complete
    };
    using Responder = std::function<Answer(const Request& request, int index)>;

    explicit ScriptedServer(const QHostAddress& address = QHostAddress::LocalHost);
    ~ScriptedServer();

    QUrl url(const QString& path = QStringLiteral("/")) const;
    void setResponder(Responder responder);
    QList<Request> requests() const;
    QList<Connection> connections() const;

    // Byte `offset` of the pattern body.
    static char patternByte(qint64 offset);
    static QByteArray pattern(qint64 offset, qint64 length);

private:
    class Server;
    QThread thread_;
    Server* server_ = nullptr;
    QHostAddress address_;
    quint16 port_ = 0;
};

}  // namespace zeto::test
