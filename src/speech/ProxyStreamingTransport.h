#pragma once
#include <QMutex>
#include <memory>
#include <optional>
#include <utility>

#include "platform/http/HttpTransport.h"

namespace zeto {

// Carries streamed speech requests and the health probe, and remembers what the proxy said it
// supports. Shared by every copy of a client.
class ProxyStreamingTransport {
public:
    // Over a network transport of its own.
    ProxyStreamingTransport();
    explicit ProxyStreamingTransport(std::shared_ptr<HttpTransport> session);

    std::shared_ptr<HttpTransport> session() const { return session_; }

    // Absent until a health probe was answered 200; then whether "segments" and "stream" were
    // both listed.
    std::optional<bool> knownCapabilities() const;
    void setKnownCapabilities(bool supported);

    // Sends the request and waits for the head of its answer. Throws TransportError.
    std::pair<HttpResponse, std::shared_ptr<HttpExchange>> start(const HttpRequest& request,
                                                                 const CancelFlag* cancel) const;

private:
    std::shared_ptr<HttpTransport> session_;
    mutable QMutex lock_;
    std::optional<bool> knownCapabilities_;
};

}  // namespace zeto
