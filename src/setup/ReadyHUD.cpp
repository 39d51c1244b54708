/*
 * Shows one card at a time in a floating panel and owns its host, its timer and its announcement.
 * `show()` removes an earlier card, builds, fits and places the new one, then announces it and may
 * start the timer. The buttons, the timer and a following `show()` all close the card through
 * `hide()`.
 */
#include "setup/ReadyHUD.h"

#include <QScreen>
#include <utility>

#include "foundation/Localization.h"
#include "platform/announce/ScreenReader.h"
#include "platform/x11/DisplayProbe.h"
#include "setup/ReadyCardView.h"
#include "windows/FloatingPanelHost.h"
#include "windows/ScreenFrames.h"

namespace zeto {

// A null announcer or an empty query is replaced here, so later calls use both without a check.
ReadyHUD::ReadyHUD(std::unique_ptr<announce::Announcer> announcer,
                   std::function<bool()> isScreenReaderRunning, QObject* parent)
    : QObject(parent),
      announcer_(announcer ? std::move(announcer) : announce::makeAccessibilityAnnouncer()),
      isScreenReaderRunning_(isScreenReaderRunning ? std::move(isScreenReaderRunning)
                                                   : announce::isScreenReaderRunning) {}

// Defined here because deleting the host needs its full type, which the header only
// forward-declares.
ReadyHUD::~ReadyHUD() = default;

void ReadyHUD::show(const QString& fullScreen, const QString& region, const QString& translate,
                    const QString& pause, const std::optional<QString>& notice,
                    std::function<void()> settingsHandler) {
    // Also drops the earlier card's timer, which would otherwise close the new card too early.
    hide();
    settingsHandler_ = std::move(settingsHandler);
    const QList<ReadyCardView::Shortcut> shortcuts{
        {localizedString(QStringLiteral("Read full screen")), fullScreen},
        {localizedString(QStringLiteral("Read a region")), region},
        {localizedString(QStringLiteral("Translate region")), translate},
        {localizedString(QStringLiteral("Pause / resume")), pause}};
    QPointer<ReadyHUD> self(this);
    auto* card = new ReadyCardView(
        shortcuts, notice,
        [self] {
            if (!self)
                return;
            if (self->settingsHandler_)
                self->settingsHandler_();
            self->hide();
        },
        [self] {
            if (self)
                self->hide();
        });
    host_ = std::make_unique<FloatingPanelHost>(card, false);
    const QString title = localizedString(QStringLiteral("ZetoReader is running"));
    host_->panel()->setAccessibleName(title);
    host_->onResize() = [self] {
        if (self)
            self->place();
    };
    // Fitting comes before placing, since `place()` centres by the panel's size, and both come
    // before showing so that the card does not jump.
    host_->fit();
    place();
    host_->show();
    // On the screen before the announcement and the screen reader's answer.
    x11::flushApplicationDisplay();
    const QString announcement = notice ? title + QStringLiteral(". ") + *notice : title;
    if (holdsAnnouncement_)
        heldAnnouncement_ = announcement;
    else
        announcer_->announce(announcement, announce::Priority::high);
    // With a screen reader running no timer is made, and `hasPendingHide()` stays false.
    if (!isScreenReaderRunning_()) {
        dismiss_ = std::make_unique<QTimer>();
        dismiss_->setSingleShot(true);
        connect(dismiss_.get(), &QTimer::timeout, this, [self] {
            if (self)
                self->hide();
        });
        dismiss_->start(kAutoHideMs);
    }
}

void ReadyHUD::announceHeld() {
    holdsAnnouncement_ = false;
    // The held text is taken out even when the card has already closed, so it is dropped then and
    // cannot be spoken later.
    if (const std::optional<QString> held = std::exchange(heldAnnouncement_, std::nullopt);
        held && host_)
        announcer_->announce(*held, announce::Priority::high);
}

void ReadyHUD::place() {
    QScreen* screen = screenframes::primaryScreen();
    if (!host_ || !screen)
        return;
    // The available area need not start at zero, so its origin is added. On an area 1920 wide from
    // x = 0, a card 420 wide goes to 960 - 210 = 750.
    const QRect visible = screen->availableGeometry();
    const QSize size = host_->panel()->size();
    // Centred, its top edge 24 pt below the top of the visible frame.
    host_->panel()->move(visible.x() + visible.width() / 2 - size.width() / 2, visible.y() + 24);
}

// May be called with no card showing; it then does nothing.
void ReadyHUD::hide() {
    if (dismiss_) {
        dismiss_->stop();
        // Deleting the timer from inside its own timeout would pull it from under Qt.
        dismiss_.release()->deleteLater();
    }
    if (host_) {
        // The fade's completion keeps the panel until it has ordered it out.
        host_->hide();
        host_.reset();
    }
}

}  // namespace zeto
