#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#include "support/ServedRequest.h"

namespace zeto::test {

// A small HTTP server on 127.0.0.1 that plays the speech proxy, on a thread of its own, so that
// blocking clients on the main thread can talk to it.
class StandInProxy {
public:
    using Request = ServedRequest;
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // 0: the whole body at once with its length; otherwise chunked in pieces of this size.
        int chunkSize = 0;
        int chunkDelayMs = 0;
        // >= 0: announce the whole length, send this many bytes, then close the connection.
        int cutAfter = -1;
        bool hang = false;  // never answer

        static Reply json(int status, const QByteArray& body);
        static Reply mp3(const QByteArray& audio);
        static Reply streamed(const QByteArray& audio, int chunkSize, int delayMs);
    };
    using Responder = std::function<Reply(const Request& request, int index)>;

    StandInProxy();
    ~StandInProxy();

    QUrl baseURL() const;
    // Answers POST /tts; `index` counts the speech requests from 0.
    void setSpeech(Responder responder);
    // Answers GET /healthz with 200 and these features (or `status` when not 200).
    void setHealth(const QList<QByteArray>& features, int status = 200);
    QList<Request> requests() const;
    QList<Request> speechRequests() const;
    // When the last byte of the answer to speech request `index` went out; none while it has not.
    std::optional<std::chrono::steady_clock::time_point> speechSentAt(int index) const;

private:
    class Server;
    QThread thread_;
    Server* server_ = nullptr;
    quint16 port_ = 0;
};

// The speech fixture as bytes.
QByteArray fixtureMP3();

}  // namespace zeto::test
