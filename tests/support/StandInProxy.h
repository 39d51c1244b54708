#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "support/StandInHttpServer.h"

namespace zeto::test {

// A small HTTP server on 127.0.0.1 that plays the speech proxy, on a thread of its own, so that
// blocking clients on the main thread can talk to it.
class StandInProxy {
public:
    struct Request : StandInHttpServer::Request {
        QByteArray path;  // with the query, as sent
    };
    struct Reply : StandInHttpServer::Reply {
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
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<StandInHttpServer> server_;
};

// The speech fixture as bytes.
QByteArray fixtureMP3();

}  // namespace zeto::test
