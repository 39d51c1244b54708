// The player, the tray menu and the hot keys: what their items and buttons do, how settings
// reach them, and the quit.
#include "app/AppCoordinator.h"
#include "foundation/Localization.h"
#include "highlight/ReadingPaneController.h"
#include "platform/log/Log.h"
#include "platform/permissions/Permissions.h"
#include "player/HotkeyManager.h"
#include "player/PlaybackController.h"
#include "player/PlayerInfo.h"
#include "player/PlayerVisibility.h"
#include "player/StatusHUD.h"
#include "player/TrayController.h"
#include "reading/ReadingSession.h"
#include "speech/RoutingTTSEngine.h"

namespace zeto {

// Installs `run` as a closure that holds the coordinator weakly.
#define ZETO_WEAKLY(run) \
    [self] {             \
        if (self)        \
            self->run;   \
    }

// Each closure keeps a QPointer, which turns null when the coordinator is destroyed, so a menu
// item fired after that does nothing. The tray and the settings store must exist by now, and this
// must run before installHotkeyHandlers, which copies three of the closures set here.
void AppCoordinator::installMenuHandlers() {
    QPointer<AppCoordinator> self(this);
    TrayController& menu = *tray_;
    menu.onReadFullScreen = ZETO_WEAKLY(readFullScreen());
    menu.onReadRegion = [self] {
        // The coordinator is checked twice because the rectangle comes back only after the user
        // has dragged: it may be alive when the picker opens and gone when the picker answers. A
        // cancelled pick arrives as no rectangle, and readRegion then returns before it begins a
        // read.
        if (self)
            self->beginRegionRead([self](std::optional<QRectF> rect, const screen::Screen& s) {
                if (self)
                    self->readRegion(rect, s);
            });
    };
    menu.onTranslateRegion = [self] {
        if (self)
            self->beginRegionRead([self](std::optional<QRectF> rect, const screen::Screen& s) {
                if (self)
                    self->translateRegion(rect, s);
            });
    };
    menu.onReadSelection = ZETO_WEAKLY(readSelection());
    menu.onTogglePause =
        ZETO_WEAKLY(withReadingSession([](ReadingSession& s) { s.togglePause(); }));
    menu.onStop = ZETO_WEAKLY(withReadingSession([](ReadingSession& s) { s.stop(); }));
    installDocumentMenuHandlers();
    menu.onExportAudio = ZETO_WEAKLY(exportSpokenAudio());
    menu.onOpenLibrary = ZETO_WEAKLY(openLibraryWindow());
    menu.onOpenMainWindow = ZETO_WEAKLY(openHomeWindow());
    menu.onOpenSettings = ZETO_WEAKLY(openSettings());
    installUpdateMenuHandler();
    // Captures nothing: the quit path runs from the application's end.
    menu.onQuit = [terminate = environment_.terminate] {
        if (terminate)
            terminate();
    };
    menu.onMenuWillOpen = ZETO_WEAKLY(refreshMenuState());
    applyMenuKeyEquivalents(settingsStore_->settings());
}

// Runs once when the menu is wired and again from settingsDidChange, so the chords beside the
// items follow the settings. It only labels the items; the grabs themselves are made by
// registerHotkeys.
void AppCoordinator::applyMenuKeyEquivalents(const AppSettings& settings) {
    applyHotkeyEquivalent(settings.fullScreenHotkey, tray_->fullScreenItem);
    applyHotkeyEquivalent(settings.regionHotkey, tray_->regionItem);
    applyHotkeyEquivalent(settings.translateHotkey, tray_->translateItem);
    tray_->readSelectionItem->setVisible(true);
    applyHotkeyEquivalent(settings.readTextHotkey, tray_->readSelectionItem);
    applyHotkeyEquivalent(settings.pauseHotkey, tray_->pauseItem);
}

void AppCoordinator::installHotkeyHandlers() {
    QPointer<AppCoordinator> self(this);
    HotkeyManager& keys = *hotkeyManager_;
    // These three are copied from the tray as they stand now. A handler put on the tray later
    // would not reach the hot key, and one not yet installed would leave the key with nothing to
    // call.
    keys.onFullScreen = tray_->onReadFullScreen;
    keys.onRegion = tray_->onReadRegion;
    keys.onTranslate = tray_->onTranslateRegion;
    // Goes through readTextHotkey and not straight to readSelection as the menu item does, because
    // the setup demo may claim this key first.
    keys.onReadText = ZETO_WEAKLY(readTextHotkey());
    keys.onPause = ZETO_WEAKLY(withReadingSession([](ReadingSession& s) { s.togglePause(); }));
    // A chord recorded while the grabs were let go is first tried here.
    keys.onGrabsRetaken = [self](const QList<HotkeyAction>& failed) {
        if (self)
            self->reportHotkeyConflicts(failed, self->settingsStore_->settings());
    };
    // Comes last, so the handlers are in place before the first chord is grabbed.
    registerHotkeys(settingsStore_->settings());
}

// Transport buttons go to the reading session, while scale, rate, engine and pane choices are only
// written to the settings store. The player gets them back from the stored settings, through
// settingsDidChange and updatePlaybackControls.
void AppCoordinator::installPlayerHandlers() {
    QPointer<AppCoordinator> self(this);
    PlaybackController& player = *playbackController_;
    player.onPlayPause = ZETO_WEAKLY(playPauseFromPlayer());
    player.onSkipBackward = ZETO_WEAKLY(skipBackward());
    player.onSkipForward = ZETO_WEAKLY(skipForward());
    player.onReplay = ZETO_WEAKLY(withReadingSession([](ReadingSession& s) { s.restart(); }));
    player.onClose = ZETO_WEAKLY(closePlaybackControls());
    player.onScaleChanged = [self](double scale) {
        if (self)
            self->setPlayerScale(scale);
    };
    player.onSpeedChange = [self](float rate, TTSEngineKind kind) {
        if (self)
            self->setSpeechRate(rate, kind);
    };
    // Storing a rate and applying it are two steps: onSpeedChange only saves the number, and this
    // tells the session to take it up.
    player.onApplySpeed =
        ZETO_WEAKLY(withReadingSession([](ReadingSession& s) { s.applyRateChange(); }));
    player.onSelectEngine = [self](TTSEngineKind kind) {
        if (self)
            self->selectEngine(kind);
    };
    player.onToggleReadingPane = ZETO_WEAKLY(toggleReadingPane());
    player.onExportAudio = ZETO_WEAKLY(exportSpokenAudio());
    player.onOpenSettings = ZETO_WEAKLY(openSettings());
    // The player asks these questions whenever it needs an answer, so they must return something
    // even without a coordinator: false, or no value.
    player.canExportAudio = [self] { return self && self->canExportAudio(); };
    player.progressProvider = [self] { return self ? self->readingProgress() : std::nullopt; };
    player.playingEngineProvider = [self] {
        return self ? self->playingEngineKind() : std::nullopt;
    };
}

#undef ZETO_WEAKLY

void AppCoordinator::updatePlaybackControls() {
    ReadingSession& session = readingSession();
    const bool reading = session.isReading();
    const bool paused = isPaused();
    // True when nothing is being read as well; only the preparing stage rules seeking out.
    const bool canSeek = !session.isPreparing();
    const AppSettings& settings = settingsStore_->settings();
    PlaybackController& player = *playbackController_;
    // Done before the visibility check, so a hidden player also holds the current settings and
    // sign-in state.
    player.update(PlayerInfo::make(settings, cloudSignedIn()));

    if (!playerVisibility_->wantsShown(settings, reading,
                                       environment_.permissions->isScreenRecordingGranted())) {
        player.hide();
        return;
    }
    // The panel must exist before the scale and the playback state are set on it, and both are set
    // before show, so it appears in its final form.
    player.makePanel();
    player.setScale(settings.playbackControlsScale, false);
    player.setPlaybackState(reading, paused, canSeek);
    // Already up: nothing more. Otherwise it fades in where it last stood, without the focus.
    player.show();
}

// With no read under way the play button starts one of the full screen, with the permission check
// that readFullScreen makes.
void AppCoordinator::playPauseFromPlayer() {
    if (readingSession().isReading())
        readingSession().togglePause();
    else
        readFullScreen();
}

// The session keeps the sentence starts and the reading position; it moves only while a read
// speaks.
void AppCoordinator::skipBackward() {
    readingSession().skipBackward();
}

void AppCoordinator::skipForward() {
    readingSession().skipForward();
}

// The dismissal is recorded before the stop, so if the stop leads to updatePlaybackControls, the
// visibility rule already knows that the user closed the player.
void AppCoordinator::closePlaybackControls() {
    playerVisibility_->dismiss();
    readingSession().stop();
    playbackController_->hide();
}

void AppCoordinator::setPlayerScale(double scale) {
    settingsStore_->update([scale](AppSettings& s) { s.playbackControlsScale = scale; });
}

// The rate is kept for the given engine kind, which need not be the selected one. Mind the
// argument order: rate comes first here, kind first in setSpeechRateFor.
void AppCoordinator::setSpeechRate(float rate, TTSEngineKind kind) {
    settingsStore_->update([rate, kind](AppSettings& s) { s.setSpeechRateFor(kind, rate); });
}

void AppCoordinator::selectEngine(TTSEngineKind kind) {
    settingsStore_->update([kind](AppSettings& s) { s.ttsEngine = kind; });
}

// The flip happens inside the update, on the stored value itself. Switching it off closes the pane
// through settingsDidChange, unless the current read has forced the pane.
void AppCoordinator::toggleReadingPane() {
    settingsStore_->update([](AppSettings& s) { s.readingPaneEnabled = !s.readingPaneEnabled; });
}

// newReadingBegan resets the spoken log, so the answer is false from the start of a read until
// something has been logged.
bool AppCoordinator::canExportAudio() {
    return !engine().spokenLog().isEmpty();
}

std::optional<double> AppCoordinator::readingProgress() {
    return readingSession().progress();
}

std::optional<TTSEngineKind> AppCoordinator::playingEngineKind() {
    ReadingSession& session = readingSession();
    if (session.isReading() && !session.isPreparing())
        return engine().activeKind();
    return std::nullopt;
}

void AppCoordinator::registerHotkeys(const AppSettings& settings) {
    // The fields are filled by position, and the comparison below sees only what is listed here: a
    // hot key added to the settings but not to this list could change without being grabbed again.
    const RegisteredHotkeys wanted{settings.fullScreenHotkey, settings.regionHotkey,
                                   settings.translateHotkey, settings.pauseHotkey,
                                   settings.readTextHotkey};
    if (registeredHotkeys_ && *registeredHotkeys_ == wanted)
        return;
    // Remembered before the outcome is known. If one chord of the five fails, a later settings
    // change that leaves the hot keys alone neither retries it nor shows the message again.
    registeredHotkeys_ = wanted;
    const QList<HotkeyAction> failed = hotkeyManager_->registerAll(
        wanted.fullScreen, wanted.region, wanted.translate, wanted.pause, *wanted.readText);
    reportHotkeyConflicts(failed, settings);
}

void AppCoordinator::reportHotkeyConflicts(const QList<HotkeyAction>& failed,
                                           const AppSettings& settings) {
    if (failed.isEmpty())
        return;
    // One message for the whole list: if two chords failed, only the first is named.
    statusHUD_->show(hotkeyClashMessage(failed.first(), settings), ZRStatusKind::idle, 4.0);
}

// Runs for a change to any setting, so each step must be harmless when its own part did not
// change: registerHotkeys, for one, returns early when the chords are the same.
void AppCoordinator::settingsDidChange(const AppSettings& settings) {
    registerHotkeys(settings);
    applyMenuKeyEquivalents(settings);
    updatePlaybackControls();
    // A pane on screen takes the new style; one that is not stays closed until a read asks.
    if (!(settings.readingPaneEnabled || readStart_.paneForced()))
        readingPane_->orderOut();
    else if (readingPane_->window()->isVisible())
        if (const QString text = readingSession().currentText().string; !text.isEmpty())
            readingPane_->show(text, makeReadingPaneConfiguration(settings));
    applyTelemetrySetting();
}

// Does nothing when the environment supplies no terminate function.
void AppCoordinator::quit() {
    if (environment_.terminate)
        environment_.terminate();
}

}  // namespace zeto
