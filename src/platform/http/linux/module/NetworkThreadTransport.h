#pragma once
#include <QThread>

#include "platform/http/HttpTransport.h"

namespace zeto {

struct WorkerLink;

// HttpTransport over QNetworkAccessManager, which lives on a thread of its own so that a wait on
// any other thread can never stall it.
class NetworkThreadTransport : public HttpTransport {
public:
    NetworkThreadTransport();
    ~NetworkThreadTransport() override;
    std::shared_ptr<HttpExchange> start(const HttpRequest& request) override;

private:
    std::shared_ptr<WorkerLink> link_;
    QThread thread_;  // runs the worker, which is deleted when the thread ends
};

}  // namespace zeto
