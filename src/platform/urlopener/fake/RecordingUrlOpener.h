#pragma once
#include <QList>
#include <QUrl>
#include <functional>
#include <mutex>

#include "platform/urlopener/UrlOpener.h"

namespace zeto {

// Remembers every address it was asked to open and hands it to `onOpen` (a stand-in browser).
class RecordingUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        std::function<void(const QUrl&)> handler;
        {
            std::lock_guard lock(mutex_);
            opened_ << url;
            handler = onOpen;
        }
        if (handler)
            handler(url);
        return succeeds;
    }
    QList<QUrl> opened() const {
        std::lock_guard lock(mutex_);
        return opened_;
    }
    // Set before the opener is shared.
    std::function<void(const QUrl&)> onOpen;
    bool succeeds = true;

private:
    mutable std::mutex mutex_;
    QList<QUrl> opened_;
};

}  // namespace zeto
