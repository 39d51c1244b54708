#pragma once
#include <memory>

#include "platform/http/HttpExchange.h"
#include "platform/http/HttpRequest.h"

namespace zeto {

// Sends HTTP requests. `start` returns at once; the answer arrives on the transport's own thread
// and is read through the exchange from any other thread.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual std::shared_ptr<HttpExchange> start(const HttpRequest& request) = 0;
};

// The real transport: one network thread per transport.
std::shared_ptr<HttpTransport> makeNetworkHttpTransport();

}  // namespace zeto
