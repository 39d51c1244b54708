/*
 * Keeps one window alive for the controller's whole life and ties its showing, moving and closing
 * to the saved geometry, the activation policy and page-specific work. The constructor restores
 * the geometry before it installs the event filter, which from then on turns window events into
 * calls on the controller. show() and the navigation signals both queue navigationDidChange(),
 * which acts on the settings page in view. stepAside() hides the window without closing it, so
 * willClose() does not run.
 */
#include "mainwindow/MainWindowController.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "account/AccountSettingsModel.h"
#include "account/FeedbackModel.h"
#include "designkit/WindowHosting.h"
#include "history/HomeModel.h"
#include "mainwindow/ActivationPolicy.h"
#include "mainwindow/SettingsModel.h"
#include "mainwindow/SettingsWindowController.h"
#include "platform/defaults/Defaults.h"

namespace zeto {

MainWindowController::MainWindowController(MainWindowContent content, Defaults& defaults,
                                           QObject* parent)
    : QObject(parent), content_(std::move(content)), defaults_(defaults) {
    clock = [] { return QDateTime::currentDateTime(); };
    window_ = std::make_unique<QWidget>(nullptr, Qt::Window);
    window_->setWindowTitle(QStringLiteral("ZetoReader"));
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    root_ = new MainRootView(content_, true);
    layout->addWidget(root_);
    appLanguageEnvironment(window_.get());
    window_->setMinimumSize(kMinimumSize);
    window_->resize(kContentSize);

    const QByteArray saved = defaults_.data(QString::fromLatin1(frameAutosaveName));
    if (!saved.isEmpty()) {
        restoring_ = true;
        // restoreGeometry returns false for data it cannot use; the flag then stays false and the
        // first show() centres the window, as it does with no data.
        hasSavedFrame_ = window_->restoreGeometry(saved);
        restoring_ = false;
    }
    window_->installEventFilter(this);

    connect(content_.navigation.get(), &MainNavigation::destinationChanged, this,
            &MainWindowController::scheduleNavigationHook);
    connect(content_.navigation.get(), &MainNavigation::settingsSectionChanged, this,
            &MainWindowController::scheduleNavigationHook);
}

// The filter comes off before the members are destroyed, so events sent while window_ is torn down
// do not reach a controller that is already half gone.
MainWindowController::~MainWindowController() {
    if (window_)
        window_->removeEventFilter(this);
}

void MainWindowController::scheduleNavigationHook() {
    QTimer::singleShot(0, this, &MainWindowController::navigationDidChange);
}

void MainWindowController::show(std::optional<MainDestination> destination) {
    if (destination)
        content_.navigation->select(*destination);
    if (content_.home)
        content_.home->setNow(clock());
    if (!hasSavedFrame_) {
        const QSize frame = window_->frameGeometry().size().expandedTo(window_->size());
        // Without an origin the flag stays false and the next show() tries again. Once the window
        // is placed, reopening leaves it where the user put it.
        if (const auto origin = centredOnPrimaryScreen(frame)) {
            window_->move(*origin);
            hasSavedFrame_ = true;
        }
    }
    if (activation::policy() != ActivationPolicy::regular)
        activation::setPolicy(ActivationPolicy::regular);
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    becameKey();
    // Reopening on the page that was already selected changes no destination, so the hook is
    // queued here as well.
    QTimer::singleShot(0, this, &MainWindowController::navigationDidChange);
}

void MainWindowController::navigationDidChange() {
    if (!window_ || !window_->isVisible())
        return;
    const auto section = content_.navigation->activeSettingsSection();
    if (!section)
        return;
    SettingsModel& settings = *content_.settings;
    switch (*section) {
        case SettingsSection::account:
            if (AccountSettingsModel* account = settings.accountModel()) {
                account->setStatus(QString(), ZRStatusKind::idle);
                account->refresh();
            }
            break;
        case SettingsSection::feedback:
            settings.feedback().refreshKnownEmail();
            break;
        case SettingsSection::about:
            if (onTelemetryDisclosureShown)
                onTelemetryDisclosureShown();
            break;
        default:
            break;
    }
}

void MainWindowController::stepAside(std::shared_ptr<x11::FrontApplication> desktop,
                                     const std::optional<x11::RunningApplication>& previous,
                                     std::function<void()> then) {
    constexpr qint64 kFrameMs = 17;
    // Read before hiding. winId() would create a native window if there were none yet, so 0 stands
    // for that case.
    const quint32 id =
        window_->testAttribute(Qt::WA_WState_Created) ? quint32(window_->winId()) : 0;
    window_->hide();
    if (desktop && previous)
        desktop->activateApplication(*previous);
    QElapsedTimer since;
    since.start();
    // The timer is a child of the controller and dies with it, which is what keeps `then` from
    // running afterwards.
    auto* poll = new QTimer(this);
    poll->setInterval(10);
    connect(poll, &QTimer::timeout, this,
            [poll, since, desktop, id, then = std::move(then),
             deadline = QDeadlineTimer(kUnmapDeadlineMs),
             unmappedAt = std::optional<qint64>()]() mutable {
                // With no desktop or no id there is nothing to ask, so the first tick counts as
                // unmapped. The time is recorded once; later ticks only wait from it.
                if (!unmappedAt &&
                    (!desktop || !id || !desktop->isViewable(id) || deadline.hasExpired()))
                    unmappedAt = since.elapsed();
                // Unmapped at 40 ms, the wait lasts until max(350, 57) = 350 ms; at 400 ms it
                // lasts until 417 ms; when the deadline decides at 2000 ms, until about 2017 ms.
                if (!unmappedAt ||
                    since.elapsed() < std::max<qint64>(kStepAsideDelayMs, *unmappedAt + kFrameMs))
                    return;
                poll->stop();
                // Deleted later, because this closure, which holds `then`, belongs to the timer's
                // own connection and is still running.
                poll->deleteLater();
                if (then)
                    then();
            });
    poll->start();
}

void MainWindowController::becameKey() {
    QPointer<QWidget> window(window_.get());
    content_.settings->anchorWindow = [window]() -> QWidget* { return window.data(); };
}

void MainWindowController::saveFrame() {
    if (restoring_ || !window_->isVisible())
        return;
    defaults_.setValue(QString::fromLatin1(frameAutosaveName), window_->saveGeometry());
}

void MainWindowController::willClose() {
    content_.settings->stopPreview();
    // The filter sees the close event before the window hides, so the window is still visible here
    // and saveFrame() does store the geometry.
    saveFrame();
    defaults_.sync();
    QPointer<MainWindowController> self(this);
    // Runs on the next turn even when the controller is gone by then.
    QTimer::singleShot(0, QCoreApplication::instance(), [self] {
        if (activation::policy() != ActivationPolicy::accessory)
            activation::setPolicy(ActivationPolicy::accessory);
        if (self && self->onClose)
            self->onClose();
    });
}

bool MainWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get()) {
        switch (event->type()) {
            case QEvent::WindowActivate:
                if (content_.home)
                    content_.home->setNow(clock());
                becameKey();
                break;
            case QEvent::Move:
            case QEvent::Resize:
                saveFrame();
                break;
            case QEvent::Close:
                willClose();
                break;
            default:
                break;
        }
    }
    // The base returns false, so the window still handles the event itself; a close then hides it,
    // as WA_DeleteOnClose is off.
    return QObject::eventFilter(watched, event);
}

}  // namespace zeto
