#pragma once
#include <QByteArray>
#include <QList>
#include <QUrl>

#include "support/StandInProxy.h"

namespace zeto::test {

// The product website on 127.0.0.1: POST "api/telemetry" answers 200 {"ok":true} unless told
// otherwise, and every request is kept.
class StandInWebsite {
public:
    StandInWebsite();

    QUrl baseURL() const { return server_.baseURL(); }
    // `index` counts the telemetry uploads from 0.
    void setTelemetry(StandInProxy::Responder responder);
    QList<StandInProxy::Request> telemetryRequests() const;

private:
    StandInProxy server_;
};

}  // namespace zeto::test
