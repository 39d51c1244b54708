#pragma once
#include <QString>
#include <QUrl>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/http/CancelFlag.h"
#include "platform/urlopener/UrlOpener.h"

namespace zeto {

class WebAuthenticationError : public std::runtime_error {
public:
    enum class Code { cancelled, failed };
    WebAuthenticationError(Code code, const QString& description)
        : std::runtime_error(description.toStdString()), code_(code), description_(description) {}
    Code code() const { return code_; }
    QString description() const { return description_; }

private:
    Code code_;
    QString description_;
};

// A sign-in in the desktop's browser: the authorisation page opens there, and the browser hands
// the callback address back through the desktop (a second launch of the application brings it
// here). One sign-in waits at a time.
class WebAuthenticationSession {
public:
    explicit WebAuthenticationSession(std::shared_ptr<UrlOpener> opener);

    // Opens `url` and blocks (never call it on the main thread) until a delivered callback is
    // accepted by `accepts`, `cancel` is raised, `cancelWaiting` is called, a newer sign-in
    // starts, or `timeoutMs` passes; all of these but the first throw `cancelled`. A browser that
    // cannot be started throws `failed`. Callbacks `accepts` refuses are ignored.
    // `completes`, when given, runs on this thread with each accepted callback, and one it
    // returns false for is dropped while the wait goes on: a callback that someone else sent with
    // the right state but a code that fails leaves the browser's own callback able to finish.
    QUrl authenticate(const QUrl& url, const std::function<bool(const QUrl&)>& accepts,
                      const CancelFlag* cancel, int timeoutMs,
                      const std::function<bool(const QUrl&)>& completes = {});
    // From any thread: true when the waiting sign-in took the address.
    bool deliverCallback(const QUrl& url);
    // Ends the waiting sign-in, as the user closing the browser sheet would.
    void cancelWaiting();
    bool isWaiting() const;

private:
    std::shared_ptr<UrlOpener> opener_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t generation_ = 0;
    std::function<bool(const QUrl&)> accepts_;
    std::optional<QUrl> received_;
    bool cancelled_ = false;
};

// The application's one session, over the desktop's URL opener.
std::shared_ptr<WebAuthenticationSession> systemWebAuthenticationSession();

}  // namespace zeto
