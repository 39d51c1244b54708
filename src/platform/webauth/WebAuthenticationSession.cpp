#include "platform/webauth/WebAuthenticationSession.h"

#include <chrono>

namespace zeto {

WebAuthenticationSession::WebAuthenticationSession(std::shared_ptr<UrlOpener> opener)
    : opener_(std::move(opener)) {}

QUrl WebAuthenticationSession::authenticate(const QUrl& url,
                                            const std::function<bool(const QUrl&)>& accepts,
                                            const CancelFlag* cancel, int timeoutMs,
                                            const std::function<bool(const QUrl&)>& completes) {
    std::uint64_t mine = 0;
    {
        std::lock_guard lock(mutex_);
        mine = ++generation_;  // an older sign-in still waiting gives up
        accepts_ = accepts;
        received_.reset();
        cancelled_ = false;
    }
    changed_.notify_all();
    if (!opener_ || !opener_->open(url)) {
        std::lock_guard lock(mutex_);
        if (generation_ == mine)
            accepts_ = nullptr;
        throw WebAuthenticationError(WebAuthenticationError::Code::failed,
                                     QStringLiteral("no web browser could be started"));
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock lock(mutex_);
    // However the wait ends (a throw from `completes` too), this sign-in takes no more callbacks.
    const auto stopTaking = [&] {
        if (!lock.owns_lock())
            lock.lock();
        if (generation_ == mine)
            accepts_ = nullptr;
    };
    for (;;) {
        if (generation_ != mine)
            break;
        if (received_) {
            const QUrl callback = *received_;
            received_.reset();
            if (completes) {
                lock.unlock();
                bool done = false;
                try {
                    done = completes(callback);
                } catch (...) {
                    stopTaking();
                    throw;
                }
                lock.lock();
                if (!done)
                    continue;
            }
            stopTaking();
            return callback;
        }
        const bool timedOut = std::chrono::steady_clock::now() >= deadline;
        if (cancelled_ || timedOut || (cancel && cancel->isCancelled())) {
            accepts_ = nullptr;
            break;
        }
        // Short slices: the cancel flag has no way to wake this wait.
        changed_.wait_for(lock, std::chrono::milliseconds(50));
    }
    throw WebAuthenticationError(WebAuthenticationError::Code::cancelled,
                                 QStringLiteral("cancelled"));
}

bool WebAuthenticationSession::deliverCallback(const QUrl& url) {
    {
        std::lock_guard lock(mutex_);
        if (!accepts_ || received_ || cancelled_ || !accepts_(url))
            return false;
        received_ = url;
    }
    changed_.notify_all();
    return true;
}

void WebAuthenticationSession::cancelWaiting() {
    {
        std::lock_guard lock(mutex_);
        if (!accepts_)
            return;
        cancelled_ = true;
    }
    changed_.notify_all();
}

bool WebAuthenticationSession::isWaiting() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(accepts_) && !received_ && !cancelled_;
}

std::shared_ptr<WebAuthenticationSession> systemWebAuthenticationSession() {
    static const std::shared_ptr<WebAuthenticationSession> session =
        std::make_shared<WebAuthenticationSession>(systemUrlOpener());
    return session;
}

}  // namespace zeto
