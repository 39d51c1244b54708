/*
 * Records the JSON body of each POST to the contact path and returns the current answer; other
 * requests get 404 and are not recorded. The handler runs on the server's thread, so the state it
 * shares with the accessors is guarded by a mutex.
 */
#include "support/StandInContactEndpoint.h"

namespace zeto::test {

StandInContactEndpoint::StandInContactEndpoint() {
    const std::shared_ptr<State> state = state_;
    server_ = std::make_unique<StandInHttpServer>(
        [state](const StandInHttpServer::Request& request, int) -> Reply {
            if (request.method != "POST" || request.path() != QLatin1String("/api/contact"))
                return Reply::json(404, QByteArray(R"({"message":"not found"})"));
            QMutexLocker lock(&state->mutex);
            state->messages << request.json();
            return state->answer;
        });
}

QList<QJsonObject> StandInContactEndpoint::messages() const {
    QMutexLocker lock(&state_->mutex);
    return state_->messages;
}

void StandInContactEndpoint::setAnswer(const Reply& reply) {
    QMutexLocker lock(&state_->mutex);
    state_->answer = reply;
}

}  // namespace zeto::test
