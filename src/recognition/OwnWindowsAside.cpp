#include "recognition/OwnWindowsAside.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <condition_variable>
#include <mutex>

#include "platform/log/Log.h"

namespace zeto {

// Windows of the application that come up while the area is kept clear (the player of a read
// that starts, a toast) stay off the screen until it ends: held before Qt maps them.
class OwnWindowsAside::ShownMeanwhile : public QObject {
public:
    ShownMeanwhile() { qApp->installEventFilter(this); }

    // On the main thread: shows what was held.
    void release() {
        qApp->removeEventFilter(this);
        for (const QPointer<QWidget>& window : std::as_const(held_)) {
            if (!window)
                continue;
            window->setAttribute(Qt::WA_DontShowOnScreen, false);
            if (window->isVisible()) {
                window->hide();
                window->show();
            }
        }
        held_.clear();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            const Qt::WindowType type = window->windowType();
            if (window->isWindow() && type != Qt::Popup && type != Qt::ToolTip &&
                !window->testAttribute(Qt::WA_DontShowOnScreen)) {
                window->setAttribute(Qt::WA_DontShowOnScreen);
                held_.append(window);
            }
        }
        return false;
    }

private:
    QList<QPointer<QWidget>> held_;
};

namespace {

bool onMainThread() {
    return qApp && QThread::currentThread() == qApp->thread();
}

OwnWindowsAside::Taken hideOver(const QRectF& area) {
    OwnWindowsAside::Taken taken;
    const QRect covered = area.toAlignedRect();
    QList<QWidget*> over;
    for (QWidget* window : QApplication::topLevelWidgets())
        // The tray icon lives in the desktop's own panel, and taken away it would leave it. A
        // window on another workspace is not in the picture, and mapped again it would come over
        // to this one.
        if (window->isVisible() && !window->isMinimized() &&
            !window->inherits("QSystemTrayIconSys") &&
            window->frameGeometry().intersects(covered) &&
            x11::isViewableAtTheServer(std::uint32_t(window->internalWinId())))
            over.append(window);
    if (over.isEmpty())
        return taken;
    taken.stacking = x11::Stacking::now();
    // Let go on the main thread, whichever thread lets go of it last.
    taken.shownMeanwhile = std::shared_ptr<OwnWindowsAside::ShownMeanwhile>(
        new OwnWindowsAside::ShownMeanwhile, [](QObject* held) { held->deleteLater(); });
    for (QWidget* window : over) {
        const auto id = std::uint32_t(window->internalWinId());
        // Qt still counts it as shown, so its owner may hide it meanwhile (a toast that ends).
        const bool unmapped = x11::unmapAtTheServer(id);
        if (!unmapped)
            window->hide();
        // The server's word on the focus: Qt learns of a focus that left it a moment late, and a
        // busy main thread may take the hot key first.
        const bool active = taken.stacking.bottomToTop.isEmpty() ? window->isActiveWindow()
                                                                 : taken.stacking.active == id;
        taken.hidden.append({window, window->geometry(), active,
                             window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), unmapped,
                             id});
    }
    qCDebug(log::capture(), "%d of the application's windows off the capture",
            int(taken.hidden.size()));
    return taken;
}

// Shown again where they were, as high in the stack as they stood, and the window the user works
// in keeps the focus.
void putBack(const OwnWindowsAside::Taken& taken) {
    if (taken.shownMeanwhile)
        taken.shownMeanwhile->release();
    QList<std::uint32_t> shown;
    for (const OwnWindowsAside::Hidden& h : taken.hidden) {
        QWidget* window = h.window;
        if (!window)
            continue;
        if (h.unmappedAtTheServer) {
            if (!window->isVisible())
                continue;    // its owner hid it meanwhile
            window->hide();  // for Qt to map it again, with its window manager's hints
        } else if (window->isVisible()) {
            continue;
        }
        shown.append(h.windowID);
        const bool quiet = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet || !h.wasActive);
        window->setGeometry(h.geometry);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, quiet);
        if (h.wasActive)
            window->activateWindow();
    }
    taken.stacking.restore(shown);
    qCDebug(log::capture(), "The application's windows are back");
}

}  // namespace

std::shared_ptr<OwnWindowsAside> OwnWindowsAside::takeOff(const QRectF& area, int timeoutMs) {
    if (!qApp)
        return std::make_shared<OwnWindowsAside>(Taken{});
    if (onMainThread())
        return std::make_shared<OwnWindowsAside>(hideOver(area));
    struct Exchange {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        bool abandoned = false;
        Taken taken;
    };
    auto exchange = std::make_shared<Exchange>();
    QMetaObject::invokeMethod(
        qApp,
        [exchange, area] {
            std::lock_guard lock(exchange->mutex);
            if (exchange->abandoned)
                return;
            exchange->taken = hideOver(area);
            exchange->done = true;
            exchange->answered.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(exchange->mutex);
    if (!exchange->answered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return exchange->done; })) {
        exchange->abandoned = true;
        return std::make_shared<OwnWindowsAside>(Taken{});
    }
    return std::make_shared<OwnWindowsAside>(exchange->taken);
}

OwnWindowsAside::~OwnWindowsAside() {
    if (taken_.hidden.isEmpty() || !qApp)
        return;
    if (onMainThread()) {
        putBack(taken_);
        return;
    }
    QMetaObject::invokeMethod(
        qApp, [taken = taken_] { putBack(taken); }, Qt::QueuedConnection);
}

QList<std::uint32_t> OwnWindowsAside::windows() const {
    QList<std::uint32_t> ids;
    for (const Hidden& h : taken_.hidden)
        if (h.windowID)
            ids.append(h.windowID);
    return ids;
}

}  // namespace zeto
