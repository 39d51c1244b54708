#pragma once
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QUrl>
#include <memory>

#include "support/StandInHttpServer.h"

namespace zeto::test {

// Plays the website's contact endpoint (POST "api/contact").
class StandInContactEndpoint {
public:
    using Reply = StandInHttpServer::Reply;
    StandInContactEndpoint();
    QUrl baseURL() const { return server_->baseURL(); }
    // The JSON bodies received.
    QList<QJsonObject> messages() const;
    // The answer from now on (initially 200 with {"ok":true}).
    void setAnswer(const Reply& reply);

private:
    struct State {
        QMutex mutex;
        Reply answer = Reply::json(200, QByteArray(R"({"ok":true})"));
        QList<QJsonObject> messages;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::unique_ptr<StandInHttpServer> server_;
};

}  // namespace zeto::test
