// Construction, start-up and the read-state refresh. Each subsystem's wiring lives in a file of
// its own beside this one.
#include "app/AppCoordinator.h"
#include "audiobooks/AudiobookConversion.h"
#include "audiobooks/AudiobookPlayerWindowController.h"
#include "audiobooks/AudiobookPlayers.h"
#include "audiobooks/HeardAudioExport.h"

#include <QCoreApplication>

#include "account/CloudAccount.h"
#include "account/CloudAccountState.h"
#include "app/AppMainMenu.h"
#include "app/RawPaths.h"
#include "app/UpdateService.h"
#include "designkit/ZRFirstPaint.h"
#include "foundation/Localization.h"
#include "foundation/SecretStore.h"
#include "highlight/HighlightOverlay.h"
#include "highlight/ReadingPaneController.h"
#include "history/FrontmostAppTracker.h"
#include "history/HomeRecentBooks.h"
#include "history/ReadingHistoryRecorder.h"
#include "history/ReadingHistoryStore.h"
#include "library/DocumentReadFlow.h"
#include "library/LibraryModel.h"
#include "library/LibraryShelf.h"
#include "library/LibraryStore.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/SettingsModel.h"
#include "mainwindow/SettingsWindowController.h"
#include "permissions/OnboardingWindowController.h"
#include "platform/announce/Announcer.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/instancebus/InstanceBus.h"
#include "platform/log/Log.h"
#include "player/HotkeyManager.h"
#include "player/PlaybackController.h"
#include "player/PlayerVisibility.h"
#include "player/StatusHUD.h"
#include "player/TrayController.h"
#include "reading/CopySelectionFallback.h"
#include "reading/ReadingSession.h"
#include "reading/SelectionCapture.h"
#include "reading/SelectionReadGate.h"
#include "reading/SelectionWordBoxer.h"
#include "reading/WebSelectionHighlighter.h"
#include "recognition/RegionSelector.h"
#include "setup/ReadyHUD.h"
#include "setup/SetupLauncher.h"
#include "speech/AudioWarmup.h"
#include "speech/RoutingTTSEngine.h"
#include "telemetry/CloudFallbackRecorder.h"
#include "telemetry/TelemetryService.h"

namespace zeto {

namespace {
// Each call makes a fresh announcer for its caller to own; without a factory the result is null.
std::unique_ptr<announce::Announcer> announcerOf(const CoordinatorEnvironment& environment) {
    return environment.makeAnnouncer ? environment.makeAnnouncer() : nullptr;
}
}  // namespace

// Delegates with nothing shown yet, so the tray is made by the constructor below and no ready card
// is adopted.
AppCoordinator::AppCoordinator(CoordinatorEnvironment environment, QObject* parent)
    : AppCoordinator(std::move(environment), ShownAtLaunch{}, parent) {}

AppCoordinator::AppCoordinator(CoordinatorEnvironment environment, ShownAtLaunch shown,
                               QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {
    // Filled in before makeCloudState(), so the steps that follow find a secret store even when
    // the environment brings none.
    if (!environment_.secrets)
        environment_.secrets = std::make_shared<InMemorySecretStore>();
    cloudState_ = makeCloudState();
    connectivity_ = makeConnectivity();
    // The defaults are dereferenced without a test here and for the playback controller: the
    // environment must bring them.
    settingsStore_ = std::make_unique<SettingsStore>(*environment_.defaults);
    // Moves the hot keys out of the environment, so from here on they are reached through the
    // manager and not through environment_.
    hotkeyManager_ = std::make_unique<HotkeyManager>(std::move(environment_.hotKeys));
    tray_ = shown.tray ? std::move(shown.tray)
                       : std::make_unique<TrayController>(environment_.installTrayIcon);
    regionSelector_ = std::make_unique<RegionSelector>();
    if (environment_.makeAnnouncer)
        regionSelector_->setAnnouncer(environment_.makeAnnouncer());
    overlay_ = std::make_shared<HighlightOverlay>();
    translator_ = makeTranslator();
    playbackController_ =
        std::make_unique<PlaybackController>(*environment_.defaults, announcerOf(environment_));
    playerVisibility_ = std::make_unique<PlayerVisibility>();
    // With this as the context object, Qt drops the connection when the coordinator goes.
    connect(playerVisibility_.get(), &PlayerVisibility::autoHidden, this,
            [this] { updatePlaybackControls(); });
    statusHUD_ = std::make_unique<StatusHUD>(announcerOf(environment_));
    // Passed as a function because the card comes and goes: the frame is asked for when needed and
    // not fixed at construction.
    statusHUD_->keepClearOf([this] { return readyCardFrame(); });
    // The conversion, the audiobook players and the document flow take this store by reference. It
    // must be made before them, and it is declared before them in the class so that it is
    // destroyed after them.
    libraryStore_ = makeLibraryStore();
    // The shelf is handed over as a function, so the lazily made shelf need not exist yet.
    conversion_ = std::make_unique<AudiobookConversion>(
        *libraryStore_, [this]() -> LibraryShelf& { return libraryShelf(); },
        supportFolder() + QStringLiteral("/Covers"));
    wireAudiobookConversion();
    heardExport_ = std::make_unique<HeardAudioExport>();
    audiobookPlayers_ =
        std::make_unique<AudiobookPlayers>(*libraryStore_, environment_.audioOutput);
    connect(audiobookPlayers_.get(), &AudiobookPlayers::opened, this,
            [](AudiobookPlayerWindowController* player) { attachMainMenu(player->window()); });
    wireHeardAudioExport();
    documentRead_ = std::make_unique<DocumentReadFlow>(*libraryStore_);
    readingPane_ = std::make_unique<ReadingPaneController>(environment_.defaults);
    webSelectionHighlighter_ = std::make_unique<WebSelectionHighlighter>();
    historyStore_ = makeHistoryStore();
    frontmostApps_ = std::make_unique<FrontmostAppTracker>(environment_.frontApplication);
    capturer_ = capturer();

    // One reader serves both the selection capture and the word boxer. It copies the front
    // application's pointer into its closure and reports process id 0 when there is none.
    auto reader = std::make_shared<AccessibilitySelectionReader>(
        environment_.accessibility,
        [front = environment_.frontApplication] { return front ? front->frontWindow().pid : 0; },
        [this] { return screenLayout(); });
    copyFallback_ = std::make_unique<CopySelectionFallback>(
        environment_.clipboard, environment_.keys, environment_.frontApplication);
    // The capture gets only a raw pointer to the copy fallback, which therefore has to be declared
    // before the capture in the class and so outlives it.
    selectionCapture_ =
        std::make_unique<SelectionCapture>(reader, environment_.clipboard, copyFallback_.get());
    selectionGate_ = std::make_unique<SelectionReadGate>(
        environment_.selectionReadLimit.value_or(SelectionReadGate::kDefaultLimit));
    // A capture that never answered: told as one that found nothing.
    selectionGate_->onGaveUp = [this] { readCopiedSelection(std::nullopt, {}); };
    selectionWordBoxer_ = std::make_unique<SelectionWordBoxer>(reader);
    // Before anything saves a setting, or every fresh install would count as set up before.
    setup_ = makeSetupLauncher();
    // Adopting the card needs setup_, hence its place at the end. launchCardNotice_ stays empty
    // when the launch showed no card, which differs from false, a card without the usage notice.
    if (shown.readyCard.card) {
        launchCardNotice_ = shown.readyCard.withNotice;
        setup_->adoptReadyCard(std::move(shown.readyCard.card));
    }
}

AppCoordinator::~AppCoordinator() {
    // The session's callbacks and the engine's relays point back here: end the read first.
    if (readingSession_) {
        // Cleared before stop(), so that stopping cannot report a state change to a coordinator
        // already being destroyed. The member is tested directly, as readingSession() would make a
        // session just to end it.
        readingSession_->onStateChanged = nullptr;
        readingSession_->stop();
    }
}

// Installs the handlers and observers first, then brings the menus up to date, and only then shows
// the first screen. A second call does nothing. The first screen comes before the stored-file
// notices and the tray message, because toasts keep clear of the ready card.
void AppCoordinator::start() {
    if (started_)
        return;
    started_ = true;
    // The closures below may be called after the coordinator is gone; the QPointer then reads as
    // null and they do nothing.
    QPointer<AppCoordinator> self(this);
    installMainMenu(AppMenuCommands{[self] {
                                        if (self)
                                            self->openSettings();
                                    },
                                    [self](const QString& destination) {
                                        if (self)
                                            self->showMainWindow(destination);
                                    }});
    installSessionHandlers();
    installMenuHandlers();
    installHotkeyHandlers();
    installPlayerHandlers();
    // The returned token is kept as a member, so the observation is tied to the coordinator's
    // lifetime.
    settingsObservation_ = settingsStore_->observe([self](const AppSettings& settings) {
        if (self)
            self->settingsDidChange(settings);
    });
    observeCloudAccount();
    observeDuplicateLaunch();
    refreshMenuState();
    refreshRecentDocuments();
    recordAppLaunched();
    startTelemetry();
    restoreAccountOnLaunch();
    showFirstScreen();
    tellAboutStoredFiles();
    // Without a tray there is no icon to find the application by; the hot keys still work.
    tray_->tellIfNoTray(*statusHUD_);
    prepareMainWindowWhenIdle();
}

// Without an instance bus there are no second launches to hear from, and nothing is installed. A
// plain second launch leads to reopen(), one that brings an address to openHandedOverURL().
void AppCoordinator::observeDuplicateLaunch() {
    if (!environment_.instanceBus)
        return;
    QPointer<AppCoordinator> self(this);
    environment_.instanceBus->observe([self] {
        if (self)
            self->reopen();
    });
    environment_.instanceBus->observeURLs([self](const QString& url) {
        if (self)
            self->openHandedOverURL(QUrl(url));
    });
}

void AppCoordinator::openHandedOverURL(const QUrl& url) {
    if (url.isLocalFile()) {
        qCInfo(log::app(), "Document handed over by a second launch.");
        openDocument(openableURL(url));
    } else if (url.scheme() == QLatin1String("zetoreader") &&
               url.host() == QLatin1String("auth-callback")) {
        qCInfo(log::app(), "Sign-in callback received from a second launch.");
        deliverSignInCallback(url);
    } else {
        qCInfo(log::app(), "A second launch handed over an address we do not open; ignored.");
    }
}

void AppCoordinator::reopen() {
    // Where the desktop would have clicked the running application, a launcher starts it again:
    // without a tray this is the way back to the main window, at the page it showed last. The
    // window first: the toast over it comes in the same turn, after it.
    showMainWindow(std::nullopt);
    announceAlreadyRunning();
}

void AppCoordinator::announceAlreadyRunning() {
    qCInfo(log::app(), "Activate-existing notice received from a second launch.");
    statusHUD_->show(localizedString(QStringLiteral("ZetoReader is already running")),
                     ZRStatusKind::idle, 1.6);
}

// Asks through the lazy accessor, so the first call makes the reading session; isPaused() does the
// same with the engine.
bool AppCoordinator::isReading() {
    return readingSession().isReading();
}

bool AppCoordinator::isPreparing() {
    return readingSession().isPreparing();
}

bool AppCoordinator::isPaused() {
    return engine().isPaused();
}

// Reads the three states once, so that the player, the menu items, the icon and the tooltip all
// show the same moment. Called whenever these may have changed, and once from start() to set the
// first state.
void AppCoordinator::refreshMenuState() {
    const bool reading = isReading();
    const bool preparing = isPreparing();
    const bool paused = isPaused();

    // Only the change from idle to reading clears the dismissal: a pane the user closed stays
    // closed for the rest of that read and may appear again with the next.
    if (playerVisibility_->follow(reading, settingsStore_->settings()) ==
        PlayerVisibility::ReadEdge::began)
        readingPane_->userDismissed = false;

    // While a read is still preparing it can be stopped but not paused.
    tray_->pauseItem->setEnabled(reading && !preparing);
    tray_->stopItem->setEnabled(reading);
    // Set before setPaused(), which takes no argument and so has to find the new value on the
    // tray.
    tray_->isPaused = paused;
    tray_->exportAudioItem->setEnabled(canExportAudio());
    tray_->setPaused();

    // Idle wins over preparing, and preparing over paused. The tooltip has no wording for
    // preparing: with reading and preparing true and paused false, the icon is preparing and the
    // tooltip says reading.
    StatusIcon icon = StatusIcon::reading;
    if (!reading)
        icon = StatusIcon::idle;
    else if (preparing)
        icon = StatusIcon::preparing;
    else if (paused)
        icon = StatusIcon::paused;
    QString toolTip;
    if (!reading)
        toolTip = QStringLiteral("ZetoReader: reads your screen aloud");
    else if (paused)
        toolTip = QStringLiteral("ZetoReader: paused");
    else
        toolTip = QStringLiteral("ZetoReader: reading");
    tray_->setStatusIcon(icon, localizedString(toolTip));

    updatePlaybackControls();
}

// Stops the long-running work first, then saves the position and the history, and gives up an
// unfinished browser sign-in last. The flag is set before any of this, so a repeated or nested
// call returns at once.
void AppCoordinator::prepareForTermination() {
    if (preparedForTermination_)
        return;
    preparedForTermination_ = true;
    qCInfo(log::app(), "Quitting: saving the reading position and the history.");
    // Work that could still take long (an import, an outside program) ends now, not after.
    if (environment_.abandonRunningWork)
        environment_.abandonRunningWork();
    heardExport_->cancel();
    conversion_->cancel();
    // Reports the last position by hand, while the session still holds its document and before
    // endContinuousRead(). It uses the member and not the accessor, so quitting without having
    // read makes no session.
    if (readingSession_ && readingSession_->document() && readingSession_->onDocumentProgress)
        readingSession_->onDocumentProgress(readingSession_->document()->index,
                                            readingSession_->currentLocation());
    endContinuousRead();
    audiobookPlayers_->savePositions();
    finishReadingHistory();
    flushTelemetryOnQuit();
    abandonWebSignIn();
}

// The environment may supply its own layout; otherwise the current one is fetched anew on each
// call.
screen::ScreenLayout AppCoordinator::screenLayout() const {
    return environment_.screenLayout ? environment_.screenLayout()
                                     : screen::ScreenLayout::current();
}

std::optional<screen::Screen> AppCoordinator::screenUnderMouse() const {
    // One layout answers both questions, so the mouse position and the screens it is matched
    // against belong together.
    const screen::ScreenLayout layout = screenLayout();
    return layout.screenUnderMouse(layout.mouseLocation());
}

}  // namespace zeto
