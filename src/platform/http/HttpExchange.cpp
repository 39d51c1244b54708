/*
 * Carries one answer from a transport's thread to a consumer that blocks for it. The transport's
 * calls store a head, body pieces and an end under one mutex and wake changed_; awaitResponse and
 * nextChunk sleep in waitLocked until what they need is there. Pieces queued before a failure are
 * still handed out ahead of the error, while a cancel drops them at once. The cancel and drain
 * handlers run after the mutex is released, so they may call back into the exchange.
 */
#include "platform/http/HttpExchange.h"

#include <chrono>

namespace zeto {

namespace {
// How often a wait looks at its cancellation flag.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);
// Unread body beyond which the transport stops reading until the consumer catches up.
constexpr qint64 kDrainBelow = 2 * 1024 * 1024;
}  // namespace

void HttpExchange::deliverResponse(const HttpResponse& response) {
    std::lock_guard lock(mutex_);
    // The first head wins, so a transport may call this again with each signal it gets.
    if (response_ || completed_)
        return;
    response_ = response;
    changed_.notify_all();
}

void HttpExchange::deliverData(const QByteArray& data) {
    if (data.isEmpty())
        return;
    std::lock_guard lock(mutex_);
    if (completed_ || cancelled_)
        return;
    chunks_.push_back(data);
    queued_ += data.size();
    changed_.notify_all();
}

void HttpExchange::complete(const std::optional<TransportError>& error) {
    std::lock_guard lock(mutex_);
    // The first ending wins, so an abort that follows a reported failure can't replace its error.
    if (completed_)
        return;
    completed_ = true;
    error_ = error;
    // An answer that ended without a head is a bad server response.
    if (!response_ && !error_)
        error_ = TransportError(
            TransportError::Code::badServerResponse,
            TransportError::standardDescription(TransportError::Code::badServerResponse));
    changed_.notify_all();
}

void HttpExchange::setCancelHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    cancelHandler_ = std::move(handler);
}

void HttpExchange::setDrainHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    drainHandler_ = std::move(handler);
}

qint64 HttpExchange::queuedBytes() const {
    std::lock_guard lock(mutex_);
    return queued_;
}

void HttpExchange::waitLocked(std::unique_lock<std::mutex>& lock, const CancelFlag* cancel,
                              const std::function<bool()>& ready) {
    // The caller's flag is read before readiness, so a flag raised before the wait always wins,
    // however fast the answer came.
    while (!cancelled_) {
        if (cancel && cancel->isCancelled()) {
            // cancel() takes the same non-recursive mutex, so holding it here would deadlock.
            lock.unlock();
            this->cancel();
            lock.lock();
            break;
        }
        if (ready())
            break;
        // A raised flag notifies nobody, so the wait wakes every 20 ms to look at it.
        changed_.wait_for(lock, kCancelPoll);
    }
}

HttpResponse HttpExchange::awaitResponse(const CancelFlag* cancel) {
    std::unique_lock lock(mutex_);
    waitLocked(lock, cancel, [this] { return response_.has_value() || completed_; });
    if (cancelled_)
        throw TransportError(TransportError::Code::cancelled,
                             TransportError::standardDescription(TransportError::Code::cancelled));
    if (response_)
        return *response_;
    // Completed without a head implies an error, which complete() makes sure of.
    throw *error_;
}

std::optional<QByteArray> HttpExchange::nextChunk(const CancelFlag* cancel) {
    std::unique_lock lock(mutex_);
    waitLocked(lock, cancel, [this] { return !chunks_.empty() || completed_; });
    if (cancelled_)
        throw TransportError(TransportError::Code::cancelled,
                             TransportError::standardDescription(TransportError::Code::cancelled));
    if (!chunks_.empty()) {
        QByteArray chunk = std::move(chunks_.front());
        chunks_.pop_front();
        const bool wasFull = queued_ >= kDrainBelow;
        queued_ -= chunk.size();
        // Set only on crossing the mark: 2,200,000 queued bytes less a 200,000-byte chunk leaves
        // 2,000,000, under 2,097,152, so the handler runs; a further take from there skips it.
        std::function<void()> drain = wasFull && queued_ < kDrainBelow ? drainHandler_ : nullptr;
        lock.unlock();
        if (drain)
            drain();
        return chunk;
    }
    if (error_)
        throw *error_;
    return std::nullopt;
}

QByteArray HttpExchange::readAll(const CancelFlag* cancel) {
    // Pieces gathered so far are lost if nextChunk throws.
    QByteArray all;
    while (std::optional<QByteArray> chunk = nextChunk(cancel)) all += *chunk;
    return all;
}

void HttpExchange::cancel() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_)
            return;
        cancelled_ = true;
        chunks_.clear();
        queued_ = 0;
        // After the end there is nothing left to abort.
        handler = completed_ ? nullptr : cancelHandler_;
        changed_.notify_all();
    }
    if (handler)
        handler();
}

}  // namespace zeto
