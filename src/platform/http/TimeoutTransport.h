#pragma once
#include <algorithm>
#include <memory>

#include "platform/http/HttpRequest.h"
#include "platform/http/HttpTransport.h"

namespace zeto {

// A transport whose requests give up after at most `timeoutMs`, like a session configured with
// that request time-out.
class TimeoutTransport final : public HttpTransport {
public:
    TimeoutTransport(std::shared_ptr<HttpTransport> inner, int timeoutMs)
        : inner_(std::move(inner)), timeoutMs_(timeoutMs) {}

    std::shared_ptr<HttpExchange> start(const HttpRequest& request) override {
        HttpRequest bounded = request;
        bounded.timeoutMs = std::min(request.timeoutMs, timeoutMs_);
        return inner_->start(bounded);
    }

private:
    std::shared_ptr<HttpTransport> inner_;
    int timeoutMs_;
};

}  // namespace zeto
