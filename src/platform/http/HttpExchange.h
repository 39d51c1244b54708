#pragma once
#include <QByteArray>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/http/CancelFlag.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/TransportError.h"

namespace zeto {

// One request in flight: the transport delivers the answer's head, its body in the pieces in which
// it arrives, and the end; the consumer waits for them on any thread but the transport's own.
class HttpExchange {
public:
    // Transport side.
    void deliverResponse(const HttpResponse& response);
    void deliverData(const QByteArray& data);
    void complete(const std::optional<TransportError>& error);
    // Called (on the consumer's thread) when the consumer gives up; the transport aborts.
    void setCancelHandler(std::function<void()> handler);
    // Called when the consumer has taken data out of a full queue.
    void setDrainHandler(std::function<void()> handler);
    qint64 queuedBytes() const;

    // Consumer side. Waits for the head of the answer. Throws TransportError (cancelled when
    // `cancel` was raised).
    HttpResponse awaitResponse(const CancelFlag* cancel = nullptr);
    // The next piece of the body, or nothing at its end. Throws TransportError.
    std::optional<QByteArray> nextChunk(const CancelFlag* cancel = nullptr);
    // The rest of the body at once. Throws TransportError.
    QByteArray readAll(const CancelFlag* cancel = nullptr);
    // Stops the transfer; later waits throw `cancelled`.
    void cancel();

private:
    void waitLocked(std::unique_lock<std::mutex>& lock, const CancelFlag* cancel,
                    const std::function<bool()>& ready);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<HttpResponse> response_;
    std::deque<QByteArray> chunks_;
    qint64 queued_ = 0;
    bool completed_ = false;
    bool cancelled_ = false;
    std::optional<TransportError> error_;
    std::function<void()> cancelHandler_;
    std::function<void()> drainHandler_;
};

}  // namespace zeto
