#include "recognition/OwnWindowsAside.h"

#include <QApplication>
#include <QThread>
#include <condition_variable>
#include <mutex>

namespace zeto {
namespace {

bool onMainThread() {
    return qApp && QThread::currentThread() == qApp->thread();
}

QList<OwnWindowsAside::Hidden> hideOver(const QRectF& area) {
    QList<OwnWindowsAside::Hidden> hidden;
    const QRect covered = area.toAlignedRect();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->isMinimized() ||
            !window->frameGeometry().intersects(covered))
            continue;
        hidden.append({window, window->geometry(), window->isActiveWindow(),
                       std::uint32_t(window->internalWinId())});
        window->hide();
    }
    return hidden;
}

// Shown again where they were, without taking the focus from the window the user works in.
void putBack(const QList<OwnWindowsAside::Hidden>& hidden) {
    for (const OwnWindowsAside::Hidden& h : hidden) {
        QWidget* window = h.window;
        if (!window || window->isVisible())
            continue;
        const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet || !h.wasActive);
        window->setGeometry(h.geometry);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
        if (h.wasActive)
            window->activateWindow();
    }
}

}  // namespace

std::shared_ptr<OwnWindowsAside> OwnWindowsAside::takeOff(const QRectF& area, int timeoutMs) {
    if (!qApp)
        return std::make_shared<OwnWindowsAside>(QList<Hidden>{});
    if (onMainThread())
        return std::make_shared<OwnWindowsAside>(hideOver(area));
    struct Exchange {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        bool abandoned = false;
        QList<Hidden> hidden;
    };
    auto exchange = std::make_shared<Exchange>();
    QMetaObject::invokeMethod(
        qApp,
        [exchange, area] {
            std::lock_guard lock(exchange->mutex);
            if (exchange->abandoned)
                return;
            exchange->hidden = hideOver(area);
            exchange->done = true;
            exchange->answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(exchange->mutex);
    if (!exchange->answered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return exchange->done; })) {
        exchange->abandoned = true;
        return std::make_shared<OwnWindowsAside>(QList<Hidden>{});
    }
    return std::make_shared<OwnWindowsAside>(exchange->hidden);
}

OwnWindowsAside::~OwnWindowsAside() {
    if (hidden_.isEmpty() || !qApp)
        return;
    if (onMainThread()) {
        putBack(hidden_);
        return;
    }
    QMetaObject::invokeMethod(
        qApp, [hidden = hidden_] { putBack(hidden); }, Qt::QueuedConnection);
}

QList<std::uint32_t> OwnWindowsAside::windows() const {
    QList<std::uint32_t> ids;
    for (const Hidden& h : hidden_)
        if (h.windowID)
            ids.append(h.windowID);
    return ids;
}

}  // namespace zeto
