#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>
#include <functional>
#include <memory>

namespace zeto::test {

// A small HTTP server on 127.0.0.1, on a thread of its own so that blocking clients on any other
// thread can talk to it. The stand-ins of the outside services are built on it.
class StandInHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;  // path and query, as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
        QJsonObject json() const;
        QString path() const;  // decoded, without the query
        QUrlQuery query() const;
    };

    // An answer held back until the test opens it; opening answers every request it holds.
    class Gate {
    public:
        void open();
        bool isOpen() const;

    private:
        friend class StandInHttpServer;
        mutable QMutex mutex_;
        bool open_ = false;
        std::function<void()> flush_;
    };

    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // 0: the whole body at once with its length; otherwise chunked in pieces of this size.
        int chunkSize = 0;
        int chunkDelayMs = 0;
        // >= 0: announce the whole length, send this many bytes, then close the connection.
        int cutAfter = -1;
        bool hang = false;           // never answer
        std::shared_ptr<Gate> gate;  // answer once the gate is open

        static Reply json(int status, const QByteArray& body);
        static Reply json(int status, const QJsonObject& body);
        static Reply redirect(const QByteArray& location);
    };
    // Called on the server's thread for every request; `index` counts requests from 0.
    using Handler = std::function<Reply(const Request& request, int index)>;
    // Called on the server's thread once the last byte of the answer to request `index` went out.
    using SentHandler = std::function<void(const Request& request, int index)>;

    explicit StandInHttpServer(Handler handler, SentHandler sent = nullptr);
    ~StandInHttpServer();

    QUrl baseURL() const;  // "http://127.0.0.1:<port>/"
    QList<Request> requests() const;

    // Reads `socket` until one whole request (head and Content-Length body) has come, then hands
    // it on, once. The socket goes away when its peer hangs up.
    static void whenReceived(QTcpSocket* socket, std::function<void(const Request&)> handle);

    // What a browser does with a page that sends it on: GETs `url` (blocking, on the calling
    // thread) and returns the answer's "Location", empty when there is none.
    static QByteArray redirectLocation(const QUrl& url);

private:
    class Server;
    QThread thread_;
    Server* server_ = nullptr;
    quint16 port_ = 0;
};

}  // namespace zeto::test
