/*
 * Keeps every POST to the telemetry path and has a replaceable responder answer it, while other
 * requests get a 404. Responder and uploads sit in a State shared with the server's callback,
 * behind one mutex.
 */
#include "support/StandInWebsite.h"

namespace zeto::test {

StandInWebsite::StandInWebsite() {
    // Set before the server exists, so even the first request finds a responder.
    setTelemetry(
        [](const Request&, int) { return Reply::json(200, QByteArray(R"({"ok":true})")); });
    const std::shared_ptr<State> state = state_;
    server_ = std::make_unique<StandInHttpServer>([state](const Request& request, int) -> Reply {
        if (request.method != "POST" || request.path() != QLatin1String("/api/telemetry"))
            return Reply::json(404, QByteArray(R"({"message":"not found"})"));
        QMutexLocker lock(&state->mutex);
        state->uploads << request;
        return state->telemetry(request, int(state->uploads.size()) - 1);
    });
}

void StandInWebsite::setTelemetry(Responder responder) {
    QMutexLocker lock(&state_->mutex);
    state_->telemetry = std::move(responder);
}

QList<StandInWebsite::Request> StandInWebsite::telemetryRequests() const {
    QMutexLocker lock(&state_->mutex);
    return state_->uploads;
}

}  // namespace zeto::test
