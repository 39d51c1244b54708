#include <QCoreApplication>
#include <QDesktopServices>
#include <QThread>

#include "platform/log/Log.h"
#include "platform/urlopener/UrlOpener.h"

namespace zeto {
namespace {

bool openNow(const QUrl& url) {
    const bool opened = QDesktopServices::openUrl(url);
    if (!opened)
        qCWarning(log::app(), "Could not start a web browser for %s.", qUtf8Printable(url.host()));
    return opened;
}

class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return false;
        if (QThread::currentThread() == app->thread())
            return openNow(url);
        // Never a blocking hop: the main thread may be waiting for this caller.
        QMetaObject::invokeMethod(
            app, [url] { openNow(url); }, Qt::QueuedConnection);
        return true;
    }
};

}  // namespace

std::shared_ptr<UrlOpener> systemUrlOpener() {
    static const std::shared_ptr<UrlOpener> opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}

}  // namespace zeto
