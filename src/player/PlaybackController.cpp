/*
 * Runs the floating player: builds its panel, feeds the pill's model and answers the actions that
 * come back from it. makePanel has to run before show, which does nothing without a panel. Size
 * travels from the pill's content through fitPanel to the panel, while position comes from an
 * anchor and the screen's visible frame through moveFrame. A speed edit leaves through
 * applySpeedChange and returns through update, with ownRate_ linking the two. Closures given to
 * the model and the menus hold the controller in a QPointer, so a late call after its destruction
 * does nothing.
 */
#include "player/PlaybackController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRWindowShape.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "platform/screen/ScreenCoordinates.h"
#include "player/PanelBackgroundView.h"
#include "player/PlayerPillControls.h"
#include "player/PlayerPillView.h"
#include "speech/SpeedFormat.h"
#include "windows/FloatingHostingView.h"
#include "windows/FloatingPanel.h"
#include "windows/ScreenFrames.h"

namespace zeto {

namespace {

constexpr qreal kInset = 24;
constexpr qreal kCornerRadius = 18;

// The result is rounded to the nearest pixel: 99.6 becomes 100, where a plain conversion to int
// would cut it to 99.
QPoint desktopTopLeft(const QPointF& globalOrigin, const QSizeF& size) {
    const QRectF desktop = screen::ScreenLayout::current().toDesktop(QRectF(globalOrigin, size));
    return QPoint(int(std::lround(desktop.x())), int(std::lround(desktop.y())));
}

}  // namespace

PlaybackController::PlaybackController(Defaults& defaults,
                                       std::unique_ptr<announce::Announcer> announcer,
                                       QObject* parent)
    : QObject(parent),
      placement_(defaults),
      announcer_(announcer ? std::move(announcer) : announce::makeAccessibilityAnnouncer()) {
    QPointer<PlaybackController> self(this);
    const auto weakly = [self](void (PlaybackController::*step)()) {
        return [self, step] {
            if (self)
                (self.data()->*step)();
        };
    };
    // Takes a pointer to the member, not a copy of the closure, and reads it when called. Closures
    // installed after construction therefore work, and an empty one is skipped.
    const auto forward = [self](std::function<void()> PlaybackController::*closure) {
        return [self, closure] {
            if (self && self.data()->*closure)
                (self.data()->*closure)();
        };
    };
    model_.onPlayPause = forward(&PlaybackController::onPlayPause);
    model_.onSkipBackward = forward(&PlaybackController::onSkipBackward);
    model_.onSkipForward = forward(&PlaybackController::onSkipForward);
    model_.onReplay = forward(&PlaybackController::onReplay);
    model_.onClose = forward(&PlaybackController::onClose);
    model_.onChip = [self](PlayerChip chip) {
        if (self)
            self->handleChip(chip);
    };
    model_.onDragEnded = weakly(&PlaybackController::snapAfterDrag);
    model_.onMagnify = [self](double magnification, bool ended) {
        if (self)
            self->handleMagnify(magnification, ended);
    };
    speedPopoverDelegate_.onClose = weakly(&PlaybackController::speedPopoverClosed);

    progressTimer_.setInterval(250);
    connect(&progressTimer_, &QTimer::timeout, this,
            [this] { model_.setProgress(progressProvider ? progressProvider() : std::nullopt); });
    // Coarse timers may fire a little early; these delays are the user's to feel.
    speedApplyWork_.setTimerType(Qt::PreciseTimer);
    speedFlashWork_.setTimerType(Qt::PreciseTimer);
    speedApplyWork_.setSingleShot(true);
    // Restarted by applySpeedChange at each edit, so a run of edits ends in one call. With edits
    // at 0, 100 and 200 ms, onApplySpeed runs at about 550 ms.
    speedApplyWork_.setInterval(350);
    connect(&speedApplyWork_, &QTimer::timeout, this, [this] {
        if (onApplySpeed)
            onApplySpeed();
    });
    speedFlashWork_.setSingleShot(true);
    speedFlashWork_.setInterval(1400);
    connect(&speedFlashWork_, &QTimer::timeout, this, [this] { model_.setIsSpeedFlashing(false); });

    // The screen configuration changed: a screen came, went, moved or changed its work area.
    const auto watch = [this](QScreen* screen) {
        // Queued, so the placement is worked out from the event loop and not in the middle of the
        // screen's own signal. The zero-length timers below do the same for screens that come and
        // go.
        connect(screen, &QScreen::geometryChanged, this,
                &PlaybackController::screenParametersChanged, Qt::QueuedConnection);
        connect(screen, &QScreen::availableGeometryChanged, this,
                &PlaybackController::screenParametersChanged, Qt::QueuedConnection);
    };
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
        watch(screen);
        QTimer::singleShot(0, this, &PlaybackController::screenParametersChanged);
    });
    connect(qApp, &QGuiApplication::screenRemoved, this,
            [this] { QTimer::singleShot(0, this, &PlaybackController::screenParametersChanged); });
}

PlaybackController::~PlaybackController() {
    // The popover and the menu are top-level widgets with no parent to delete them. Closing the
    // popover makes it delete itself, while the menu is deleted directly.
    if (speedPopover_)
        speedPopover_->close();
    delete openMenu_.data();
}

// Builds the panel on the first call and returns the same one afterwards, so the raw widget
// pointers set here stay valid as long as panel_ does.
FloatingPanel* PlaybackController::makePanel() {
    if (panel_)
        return panel_.get();
    panel_ = std::make_unique<FloatingPanel>();
    // A provisional size, which fitPanel replaces when the content reports a different one that is
    // not empty.
    panel_->resize(320, 72);
    panel_->setAccessibleName(localizedString(QStringLiteral("Player")));
    background_ = new PanelBackgroundView(kCornerRadius, panel_.get());
    QPointer<PlaybackController> self(this);
    background_->onDragFinished = [self] {
        if (self)
            self->snapAfterDrag();
    };
    pill_ = new PlayerPillView(&model_);
    hostingView_ = makeFloatingHostingView(pill_);
    pill_->setLayoutDirection(Qt::LeftToRight);  // the pill reads left to right in every language
    // The pill changes size with its scale and content, and the panel has to follow it each time.
    hostingView_->onContentSizeChange = [self] {
        if (self)
            self->fitPanel();
    };
    auto* box = new QVBoxLayout(background_->contentHost());
    box->setContentsMargins(0, 0, 0, 0);
    box->setSizeConstraint(QLayout::SetFixedSize);
    box->addWidget(hostingView_);
    fitPanel();
    return panel_.get();
}

// The centre decides, so a panel lying across two screens belongs to the one that holds its
// middle. If the centre is on no screen, the window's own screen is used. Null means there is no
// panel yet.
QScreen* PlaybackController::panelScreen() const {
    if (!panel_)
        return nullptr;
    if (QScreen* screen = QGuiApplication::screenAt(panel_->geometry().center()))
        return screen;
    return panel_->screen();
}

QRectF PlaybackController::panelGlobalFrame() const {
    if (!panel_)
        return {};
    return screen::ScreenLayout::current().toGlobal(QRectF(panel_->geometry()));
}

void PlaybackController::update(const PlayerInfo& info) {
    // Copied before info_ is replaced, because the test for a changed rate needs both values.
    const std::optional<PlayerInfo> old = info_;
    info_ = info;
    const double multiplier = SpeedFormat::multiplier(info.engine, info.rate);
    model_.setSpeed(multiplier);
    model_.setVoiceName(info.voiceName);
    // An open popover follows the new state through sync, which does not send the value back as a
    // user's edit.
    if (speedPopover_ && speedPopover_->isVisible() && speedModel_)
        speedModel_->sync(info.engine, speedNote(info.engine), multiplier);
    // A new engine may bring a different rate with it, so the flash is kept for a rate that
    // changed under the same engine. The first update has nothing to compare with and shows none.
    if (old && old->engine == info.engine && old->rate != info.rate) {
        // This is the popover's own edit coming back. The user has just set it there, so the pill
        // does not flash, and the mark is cleared to let a later change from elsewhere show.
        if (ownRate_ && *ownRate_ == info.rate) {
            ownRate_.reset();
            return;
        }
        flashSpeed(false);
    }
}

// Stopping and starting the timer gives the newest flash its full 1400 ms, even when an earlier
// one was about to end.
void PlaybackController::flashSpeed(bool announce) {
    speedFlashWork_.stop();
    model_.setIsSpeedFlashing(true);
    // The parameter hides the method of the same name, hence the explicit this.
    if (announce && isShown_)
        this->announce(formatted(localizedString(QStringLiteral("Speed: %@")),
                                 {SpeedFormat::label(model_.speed())}));
    speedFlashWork_.start();
}

// Clamps to 0.7 to 3.0, so a request for 5.0 gives 3.0. Differences up to 0.001 count as no change
// and skip the layout work.
void PlaybackController::setScale(double scale, bool notify) {
    const double s = std::clamp(scale, 0.7, 3.0);
    if (std::abs(s - model_.scale()) > 0.001) {
        model_.setScale(s);
        // Set here as well as in fitPanel, which returns early when the panel's size is unchanged.
        if (background_)
            background_->applyCornerRadius(kCornerRadius * s);
        fitPanel();
    }
    // Reported even if the scale did not move in this call: the last event of a pinch often
    // repeats the value already applied, and the listener still needs to hear the result.
    if (notify && onScaleChanged)
        onScaleChanged(model_.scale());
}

// The magnification is relative to the start of the pinch, so the first event records the scale
// and later ones multiply that same base. From 1.5, values of 1.2 and then 1.4 give 1.8 and then
// 2.1; multiplying the current scale would give 2.52. The listener hears of the final value alone.
void PlaybackController::handleMagnify(double magnification, bool ended) {
    const double base = pinchStartScale_.value_or(model_.scale());
    pinchStartScale_ = ended ? std::nullopt : std::optional<double>(base);
    setScale(base * magnification, ended);
}

void PlaybackController::setPlaybackState(bool isReading, bool isPaused, bool canSeek) {
    // Worked out before the model is written, since it compares the old pause state with the new
    // one. Reading must be under way both before and after, so starting or stopping a read
    // announces nothing here.
    const bool announcePause =
        isShown_ && model_.isReading() && isReading && canSeek && isPaused != model_.isPaused();
    model_.setIsReading(isReading);
    model_.setIsPaused(isPaused);
    model_.setCanSeek(canSeek);
    if (announcePause)
        announce(localizedString(isPaused ? QStringLiteral("Paused") : QStringLiteral("Resumed")));
    // Last, because it reads the state just stored in the model.
    updateProgressTimer();
}

void PlaybackController::announce(const QString& text) {
    announcer_->announce(text, announce::Priority::medium);
}

void PlaybackController::updateProgressTimer() {
    // Read at once, so the pill does not wait up to 250 ms for the first tick.
    model_.setProgress(progressProvider ? progressProvider() : std::nullopt);
    if (isShown_ && model_.isReading() && !model_.isPaused() && progressProvider) {
        // Starting an active QTimer begins its interval again, so frequent calls would keep
        // pushing the next tick back.
        if (!progressTimer_.isActive())
            progressTimer_.start();
    } else {
        progressTimer_.stop();
    }
}

void PlaybackController::show() {
    if (isShown_ || !panel_)
        return;
    isShown_ = true;
    // Makes the completion of an earlier fade-out out of date, so it cannot hide the panel that is
    // now being shown.
    ++visibilityGeneration_;
    // Placed before it becomes visible, so the panel appears at its anchor and does not jump
    // there.
    restorePlacement(false);
    panel_->setIgnoresMouseEvents(false);
    panel_->setWindowOpacity(0);
    panel_->show();
    panel_->raise();
    FloatingPanel* panel = panel_.get();
    ZRMotion::animate(ZRMotion::Curve::standard, [panel](ZRMotion::Context& context) {
        context.animate(panel, "windowOpacity", 1.0);
    });
    updateProgressTimer();
}

void PlaybackController::hide() {
    // Comes before the early return, so the popover closes even if the player is already hidden.
    if (speedPopover_)
        speedPopover_->close();
    if (!isShown_ || !panel_)
        return;
    // Cleared before updateProgressTimer, which stops the timer because of it.
    isShown_ = false;
    const int generation = ++visibilityGeneration_;
    updateProgressTimer();
    // The panel stays on screen while it fades, and must not take clicks in that time. show turns
    // this off again.
    panel_->setIgnoresMouseEvents(true);
    FloatingPanel* panel = panel_.get();
    QPointer<PlaybackController> self(this);
    ZRMotion::animate(
        ZRMotion::Curve::standard,
        [panel](ZRMotion::Context& context) { context.animate(panel, "windowOpacity", 0.0); },
        [self, generation] {
            // Hides the window only if nothing has happened since. For example, show, hide and
            // show again give generations 1, 2 and 3; the completion of the hide holds 2, finds 3
            // and leaves the panel alone.
            if (self && self->visibilityGeneration_ == generation && self->panel_)
                self->panel_->hide();
        });
}

void PlaybackController::fitPanel() {
    if (!panel_ || !hostingView_ || !background_)
        return;
    const QSize size = hostingView_->fittingSize();
    // An equal size ends the work here, which also stops a content change and a resize from
    // setting each other off without end.
    if (size.width() <= 0 || size.height() <= 0 || size == panel_->size())
        return;
    background_->applyCornerRadius(kCornerRadius * model_.scale());
    background_->updateGeometry();
    // A hidden panel is only resized, since show places it afterwards. A shown one is placed again
    // from its anchor.
    QScreen* screen =
        isShown_ ? (panelScreen() ? panelScreen() : placement_.storedScreen()) : nullptr;
    if (screen) {
        // The origin is computed for the new size, so the anchored side keeps its inset while the
        // panel grows or shrinks away from it.
        const PlayerAnchor a = anchor_.value_or(placement_.anchor(screen));
        const QPointF origin =
            PlayerPlacement::origin(a, QSizeF(size), screenframes::visibleFrame(screen), kInset);
        // Position and size go in one call, so no frame shows the new size at the old place.
        panel_->setGeometry(QRect(desktopTopLeft(origin, QSizeF(size)), size));
    } else {
        panel_->resize(size);
    }
    background_->setGeometry(QRect(QPoint(0, 0), size));
}

// Needs a panel; both callers check for one first. The origin is global and is converted to
// desktop coordinates before it is compared with the current position.
void PlaybackController::moveFrame(const QPointF& globalOrigin, bool animated) {
    const QPoint target = desktopTopLeft(globalOrigin, QSizeF(panel_->size()));
    if (target == panel_->pos())
        return;
    if (animated && panel_->isVisible()) {
        FloatingPanel* panel = panel_.get();
        ZRMotion::animate(ZRMotion::Curve::gentle, [panel, target](ZRMotion::Context& context) {
            context.animate(panel, "pos", target);
        });
    } else {
        panel_->move(target);
    }
}

// Puts the panel at the anchor remembered for its screen. A visible panel stays on the screen it
// is on, while a hidden one goes to the stored screen. With no screen at all it is left where it
// is.
void PlaybackController::restorePlacement(bool animated) {
    if (!panel_)
        return;
    QScreen* screen = panel_->isVisible() ? panelScreen() : nullptr;
    if (!screen)
        screen = placement_.storedScreen();
    if (!screen)
        return;
    const PlayerAnchor a = placement_.anchor(screen);
    anchor_ = a;
    moveFrame(PlayerPlacement::origin(a, QSizeF(panel_->size()), screenframes::visibleFrame(screen),
                                      kInset),
              animated && panel_->isVisible());
}

// The frame where the panel was dropped picks the nearest anchor on that screen. The anchor is
// kept in anchor_ for later resizes and saved for the screen, and then the panel moves to the
// exact position.
void PlaybackController::snapAfterDrag() {
    if (!panel_)
        return;
    QScreen* screen = panelScreen();
    if (!screen)
        screen = placement_.storedScreen();
    if (!screen)
        return;
    const QRectF visible = screenframes::visibleFrame(screen);
    const PlayerAnchor a = PlayerPlacement::nearestAnchor(panelGlobalFrame(), visible);
    anchor_ = a;
    placement_.save(a, screen);
    moveFrame(PlayerPlacement::origin(a, QSizeF(panel_->size()), visible, kInset),
              panel_->isVisible());
}

void PlaybackController::screenParametersChanged() {
    restorePlacement(false);
}

void PlaybackController::handleChip(PlayerChip chip) {
    if (!hostingView_)
        return;
    // Chip frames are in the hosting view's coordinates. A chip that has not recorded one uses the
    // whole view, so its menu still opens next to the pill.
    const QRectF rect = model_.chipFrames.value(chip, QRectF(hostingView_->rect()));
    switch (chip) {
        case PlayerChip::speed:
            toggleSpeedPopover(rect);
            break;
        case PlayerChip::voice:
            popUp(voiceMenu(), rect);
            break;
        case PlayerChip::more:
            popUp(moreMenu(), rect);
            break;
    }
}

void PlaybackController::popUp(std::unique_ptr<PlayerMenu> menu, const QRectF& rect) {
    // The menu open now may be the one whose item asked for this: it closes and goes later.
    if (openMenu_)
        openMenu_->close();
    // From here the menu deletes itself on closing. The unique_ptr has to let go, or the menu
    // would be deleted twice.
    PlayerMenu* shown = menu.release();
    shown->setAttribute(Qt::WA_DeleteOnClose);
    passOutsidePressTo(shown, pill_ ? pill_->closeButton() : nullptr);
    // A QPointer, so it becomes null by itself when the menu is deleted.
    openMenu_ = shown;
    // Its top-left corner 4 points below the chip's lower-left corner.
    shown->popup(hostingView_->mapToGlobal(QPoint(int(rect.left()), int(rect.bottom()) + 4)));
}

void PlaybackController::toggleSpeedPopover(const QRectF& chipRect) {
    // A press on the chip while the popover is open closes it and opens no second one.
    if (speedPopover_ && speedPopover_->isVisible()) {
        speedPopover_->close();
        return;
    }
    if (!info_ || !hostingView_)
        return;
    auto* popover = new OpaquePanelSurface;
    popover->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    ZRWindowShape::apply(popover);
    popover->setCornerRadius(10);
    // The popover is the model's parent, so the model goes when the popover deletes itself.
    auto* model =
        new PlayerSpeedModel(info_->engine, speedNote(info_->engine),
                             SpeedFormat::multiplier(info_->engine, info_->rate), popover);
    QPointer<PlaybackController> self(this);
    model->onChange = [self](double multiplier, TTSEngineKind engine) {
        if (self)
            self->applySpeedChange(engine, multiplier);
    };
    FloatingHostingView* content = makeFloatingHostingView(new PlayerSpeedPopoverView(model));
    auto* box = new QVBoxLayout(popover);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSizeConstraint(QLayout::SetFixedSize);
    box->addWidget(content);
    // The position below depends on the final size, so the layout has to be settled first.
    popover->adjustSize();
    speedPopoverDelegate_.watch(popover);
    passOutsidePressTo(popover, pill_ ? pill_->closeButton() : nullptr);

    // A player at the top of the screen opens the popover below the chip, any other above it.
    const PlayerAnchor a = anchor_.value_or(PlayerAnchor::bottom);
    const bool below =
        a == PlayerAnchor::topLeft || a == PlayerAnchor::top || a == PlayerAnchor::topRight;
    const QRect chip(hostingView_->mapToGlobal(chipRect.topLeft().toPoint()),
                     chipRect.size().toSize());
    const QSize size = popover->size();
    // Centred on the chip: a centre at 500 and a width of 300 give 350.
    const int x = chip.center().x() - size.width() / 2;
    // Above the chip, its top at 900 and a popover 150 high give 746, which leaves a gap of 4.
    // Below, QRect::bottom() is the last row inside the chip, so a chip from 100 with height 20
    // gives 119 + 4 = 123.
    const int y = below ? chip.bottom() + 4 : chip.top() - 4 - size.height();
    popover->move(x, y);
    popover->setProperty("opensBelow", below);
    speedPopover_ = popover;
    speedModel_ = model;
    popover->show();
}

// Forgets both at once and does not wait for the widget's delayed deletion, so the next press on
// the chip builds a new popover.
void PlaybackController::speedPopoverClosed() {
    speedModel_.clear();
    speedPopover_.clear();
}

void PlaybackController::applySpeedChange(TTSEngineKind engine, double multiplier) {
    const float rate = SpeedFormat::rateFor(engine, multiplier);
    // Stored before the closure runs, because the closure may lead straight back into update,
    // which looks for this value to recognise the edit.
    ownRate_ = rate;
    if (onSpeedChange)
        onSpeedChange(rate, engine);
    speedApplyWork_.start();
}

// Gives a note only when something is playing with an engine other than the one shown. With no
// provider, nothing playing or the same engine there is none.
std::optional<QString> PlaybackController::speedNote(TTSEngineKind engine) const {
    if (!playingEngineProvider)
        return std::nullopt;
    const auto playing = playingEngineProvider();
    if (playing && *playing != engine)
        return localizedString(QStringLiteral("Applies from the next read"));
    return std::nullopt;
}

// Lists one checkable row per voice in info_, with the current engine checked. Before the first
// update it holds just the heading and the settings row.
std::unique_ptr<PlayerMenu> PlaybackController::voiceMenu() {
    auto menu = std::make_unique<PlayerMenu>();
    menu->addSection(localizedString(QStringLiteral("Choose a voice")));
    QPointer<PlaybackController> self(this);
    if (info_) {
        for (const PlayerVoiceOption& option : info_->voices) {
            // Copied for the closure, because update may replace info_ and its voices while the
            // menu is open, leaving a reference to the option dangling.
            const TTSEngineKind engine = option.engine;
            auto* item = new PlayerMenuItem(
                literalMenuTitle(formatted(localizedString(QStringLiteral("%@ · %@")),
                                           {option.name, engineLabel(engine)})),
                [self, engine] {
                    if (self && self->onSelectEngine)
                        self->onSelectEngine(engine);
                },
                menu.get());
            item->setCheckable(true);
            item->setChecked(engine == info_->engine);
            menu->addAction(item);
        }
    }
    menu->addSeparator();
    menu->addAction(new PlayerMenuItem(
        localizedString(QStringLiteral("Settings…")),
        [self] {
            if (self && self->onOpenSettings)
                self->onOpenSettings();
        },
        menu.get()));
    return menu;
}

std::unique_ptr<PlayerMenu> PlaybackController::moreMenu() {
    auto menu = std::make_unique<PlayerMenu>();
    QPointer<PlaybackController> self(this);
    const auto call = [self](std::function<void()> PlaybackController::*closure) {
        return [self, closure] {
            if (self && self.data()->*closure)
                (self.data()->*closure)();
        };
    };
    auto* pane = new PlayerMenuItem(localizedString(QStringLiteral("Reading pane")),
                                    call(&PlaybackController::onToggleReadingPane), menu.get());
    pane->setCheckable(true);
    pane->setChecked(info_ && info_->readingPaneEnabled);
    menu->addAction(pane);
    auto* exportItem = new PlayerMenuItem(localizedString(QStringLiteral("Save Reading as Audio…")),
                                          call(&PlaybackController::onExportAudio), menu.get());
    // Asked once, while the menu is built. Without a predicate the item is disabled.
    exportItem->setEnabled(canExportAudio && canExportAudio());
    menu->addAction(exportItem);

    // Given the outer menu as parent, because addMenu does not take ownership of a submenu.
    auto* sizes = new PlayerMenu(menu.get());
    const std::pair<const char*, double> rows[] = {{"Small", 1.0}, {"Medium", 1.5}, {"Large", 2.2}};
    // Checks the row nearest to the current scale, since a pinch can leave it between the presets.
    // At 1.3, Medium is 0.2 away and Small 0.3, so Medium is checked. The strict comparison gives
    // a tie to the earlier row: 1.25 checks Small.
    int nearest = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(rows[i].second - model_.scale()) <
            std::abs(rows[nearest].second - model_.scale()))
            nearest = i;
    for (int i = 0; i < 3; ++i) {
        const double scale = rows[i].second;
        auto* item = new PlayerMenuItem(
            localizedString(QString::fromLatin1(rows[i].first)),
            [self, scale] {
                // Notifies, as the end of a pinch does, so a size picked here is reported too.
                if (self)
                    self->setScale(scale, true);
            },
            sizes);
        item->setCheckable(true);
        item->setChecked(i == nearest);
        sizes->addAction(item);
    }
    QAction* size = menu->addMenu(sizes);
    size->setText(localizedString(QStringLiteral("Player size")));
    menu->addSeparator();
    menu->addAction(new PlayerMenuItem(localizedString(QStringLiteral("Settings…")),
                                       call(&PlaybackController::onOpenSettings), menu.get()));
    return menu;
}

}  // namespace zeto
