#include "support/StandInWebsite.h"

namespace zeto::test {

namespace {
const QByteArray kTelemetryPath = "/api/telemetry";
}

StandInWebsite::StandInWebsite() {
    setTelemetry([](const StandInProxy::Request&, int) {
        return StandInProxy::Reply::json(200, R"({"ok":true})");
    });
}

void StandInWebsite::setTelemetry(StandInProxy::Responder responder) {
    server_.setRoute(kTelemetryPath, std::move(responder));
}

QList<StandInProxy::Request> StandInWebsite::telemetryRequests() const {
    QList<StandInProxy::Request> uploads;
    for (const StandInProxy::Request& request : server_.requests())
        if (request.path.endsWith(kTelemetryPath))
            uploads.append(request);
    return uploads;
}

}  // namespace zeto::test
