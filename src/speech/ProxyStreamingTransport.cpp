/*
 * Starts requests on a shared HTTP session and keeps the remembered capability answer behind a
 * mutex, so that a probe on one thread can set it while another reads it.
 */
#include "speech/ProxyStreamingTransport.h"

namespace zeto {

ProxyStreamingTransport::ProxyStreamingTransport()
    : ProxyStreamingTransport(makeNetworkHttpTransport()) {}

ProxyStreamingTransport::ProxyStreamingTransport(std::shared_ptr<HttpTransport> session)
    : session_(std::move(session)) {}

std::optional<bool> ProxyStreamingTransport::knownCapabilities() const {
    QMutexLocker locker(&lock_);
    return knownCapabilities_;
}

void ProxyStreamingTransport::setKnownCapabilities(bool supported) {
    QMutexLocker locker(&lock_);
    knownCapabilities_ = supported;
}

std::pair<HttpResponse, std::shared_ptr<HttpExchange>> ProxyStreamingTransport::start(
    const HttpRequest& request, const CancelFlag* cancel) const {
    std::shared_ptr<HttpExchange> exchange = session_->start(request);
    // Only the head is awaited; the body stays in the returned exchange for the caller to read or
    // cancel.
    HttpResponse response = exchange->awaitResponse(cancel);
    return {response, exchange};
}

}  // namespace zeto
