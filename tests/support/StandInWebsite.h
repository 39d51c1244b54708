#pragma once
#include <QList>
#include <QMutex>
#include <QUrl>
#include <memory>

#include "support/StandInHttpServer.h"

namespace zeto::test {

// Plays the website's telemetry endpoint (POST "api/telemetry"): 200 {"ok":true} unless told
// otherwise, and every upload is kept.
class StandInWebsite {
public:
    using Request = StandInHttpServer::Request;
    using Reply = StandInHttpServer::Reply;
    // `index` counts the uploads from 0.
    using Responder = std::function<Reply(const Request& request, int index)>;

    StandInWebsite();
    QUrl baseURL() const { return server_->baseURL(); }
    void setTelemetry(Responder responder);
    QList<Request> telemetryRequests() const;

private:
    struct State {
        QMutex mutex;
        Responder telemetry;
        QList<Request> uploads;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::unique_ptr<StandInHttpServer> server_;
};

}  // namespace zeto::test
