/*
 * Answers health and speech requests from one shared State and records what came in and when each
 * speech answer left. The constructor gives the HTTP server two callbacks: the first builds an
 * answer and notes which server request was which speech request, the second stamps the time once
 * that answer is out. They work on the server's side while tests use the setters and getters from
 * their own thread, so every access to State takes its mutex.
 */
#include "support/StandInProxy.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include "support/TestEnvironment.h"

namespace zeto::test {

StandInProxy::Reply StandInProxy::Reply::json(int status, const QByteArray& body) {
    // The base factory yields a base Reply, so it is assigned into the base part of a derived one.
    Reply reply;
    static_cast<StandInHttpServer::Reply&>(reply) = StandInHttpServer::Reply::json(status, body);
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

struct StandInProxy::State {
    mutable QMutex mutex;
    Responder speech;
    QList<QByteArray> features;
    int healthStatus = 200;
    QList<Request> seen;
    int speechCount = 0;
    // Health checks and refused requests use up server indexes too: if /healthz is request 0 and
    // two /tts follow, this holds 1 -> 0 and 2 -> 1.
    QHash<int, int> speechIndexOf;                             // by the server's request index
    QHash<int, std::chrono::steady_clock::time_point> sentAt;  // by speech index
};

namespace {

bool isSpeech(const StandInHttpServer::Request& request) {
    return request.target.endsWith("/tts");
}

}  // namespace

StandInProxy::StandInProxy() : state_(std::make_shared<State>()) {
    // The callbacks hold State by shared pointer and not through `this`, so it lives as long as
    // either side needs it.
    const std::shared_ptr<State> state = state_;
    auto answer = [state](const StandInHttpServer::Request& raw,
                          int index) -> StandInHttpServer::Reply {
        Request request;
        static_cast<StandInHttpServer::Request&>(request) = raw;
        request.path = raw.target;
        // Held while the responder runs as well. QMutex is not recursive, so a responder that
        // called requests() or setSpeech() on this proxy would deadlock.
        QMutexLocker lock(&state->mutex);
        state->seen.push_back(request);
        if (request.path.endsWith("/healthz")) {
            QJsonArray list;
            for (const QByteArray& feature : state->features)
                list.append(QString::fromUtf8(feature));
            // Converting to the server's Reply loses nothing, as the derived type adds no fields.
            return Reply::json(state->healthStatus,
                               QJsonDocument(QJsonObject{{"features", list}}).toJson());
        }
        if (isSpeech(raw) && state->speech) {
            state->speechIndexOf.insert(index, state->speechCount);
            return state->speech(request, state->speechCount++);
        }
        return Reply::json(404, R"({"error":"not_found"})");
    };
    auto sent = [state](const StandInHttpServer::Request&, int index) {
        QMutexLocker lock(&state->mutex);
        // An index that setSpeech has cleared meanwhile is passed over, so a late answer cannot be
        // stamped under the new numbering.
        if (state->speechIndexOf.contains(index))
            state->sentAt.insert(state->speechIndexOf.value(index),
                                 std::chrono::steady_clock::now());
    };
    server_ = std::make_unique<StandInHttpServer>(answer, sent);
}

StandInProxy::~StandInProxy() = default;

QUrl StandInProxy::baseURL() const {
    return server_->baseURL();
}

// Restarts the speech numbering at 0 but keeps the requests already seen, so after a second call
// positions in speechRequests() no longer match the responder's indexes.
void StandInProxy::setSpeech(Responder responder) {
    QMutexLocker lock(&state_->mutex);
    state_->speech = std::move(responder);
    state_->speechCount = 0;
    state_->speechIndexOf.clear();
    state_->sentAt.clear();
}

void StandInProxy::setHealth(const QList<QByteArray>& features, int status) {
    QMutexLocker lock(&state_->mutex);
    state_->features = features;
    state_->healthStatus = status;
}

QList<StandInProxy::Request> StandInProxy::requests() const {
    QMutexLocker lock(&state_->mutex);
    return state_->seen;
}

std::optional<std::chrono::steady_clock::time_point> StandInProxy::speechSentAt(int index) const {
    QMutexLocker lock(&state_->mutex);
    if (!state_->sentAt.contains(index))
        return std::nullopt;
    return state_->sentAt.value(index);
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
