#pragma once
#include <QUrl>
#include <memory>

namespace zeto {

// Opens an address in the desktop's web browser.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Callable from any thread; the opening itself happens on the main thread. False when no
    // browser could be started (known at once only on the main thread).
    virtual bool open(const QUrl& url) = 0;
};

// The desktop's own way of opening addresses (the browser the desktop chose).
std::shared_ptr<UrlOpener> systemUrlOpener();

}  // namespace zeto
