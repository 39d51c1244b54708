#pragma once
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "app/CoordinatorEnvironment.h"
#include "app/ReadStart.h"
#include "app/SpeechFirstQueue.h"
#include "foundation/AppSettings.h"
#include "foundation/Hotkey.h"
#include "foundation/ObservationToken.h"
#include "foundation/SettingsStore.h"
#include "foundation/TTSEngineKind.h"
#include "history/HomeQuickAction.h"
#include "history/ReadingSourceApp.h"
#include "library/import/ImportedDocument.h"
#include "platform/screen/ScreenCoordinates.h"
#include "player/HotkeyAction.h"
#include "speech/CloudFailure.h"
#include "speech/TTSFailureReason.h"
#include "speech/TextRange.h"
#include "telemetry/TelemetryProperties.h"
#include "telemetry/TelemetryReadKind.h"

namespace zeto {

class AudioWarmup;
class DocumentReadFlow;
struct DocumentReadRequest;
class AudiobookConversion;
class HeardAudioExport;
class AudiobookPlayerWindowController;
class AudiobookPlayers;
class CloudAccount;
class CloudAccountState;
class CloudFallbackRecorder;
class TelemetryService;
class UpdateService;
class NetworkBoundRecognizer;
class RegionSelector;
class AudioWarmupPlayer;
class ConnectivityProviding;
class CopySelectionFallback;
class FrontmostAppTracker;
class HighlightOverlay;
class HomeRecentBooks;
class HotkeyManager;
class LibraryModel;
class LibraryShelf;
class MainWindowController;
class ZRFirstPaintPreparation;
class OnboardingWindowController;
class SettingsModel;
class SetupLauncher;
class SettingsWindowController;
struct LibraryEntry;
class LibraryStore;
class TrayController;
class PlaybackController;
class PlayerVisibility;
class ReadyHUD;
class ReadingHistoryRecorder;
class ReadingHistoryStore;
class ReadingPaneController;
class ReadingSession;
class RoutingTTSEngine;
class SelectionCapture;
class SelectionReadGate;
class SelectionWordBoxer;
class StatusHUD;
class TextTranslating;
class WebSelectionHighlighter;
struct AccessibleSelection;
struct CapturedSelection;
struct ReadingPaneAction;
struct ReadingHistoryEntry;
struct RecentDocumentItem;

// The one hub of the interactive application: creates and owns every service, installs closures
// on them that hold it weakly, and turns every hot key, tray item and player button into a read,
// a pause or a stop, with the notices that go with them. Services never hold it. Main thread.
//
// Its operations are implemented one file per subsystem they wire (AppCoordinator<Area>.cpp);
// a subsystem joins with one accessor and one wiring function of its own.
class AppCoordinator : public QObject {
    Q_OBJECT
public:
    // The hot keys last handed to the hot-key manager.
    struct RegisteredHotkeys {
        Hotkey fullScreen, region, translate, pause;
        std::optional<Hotkey> readText;
        bool operator==(const RegisteredHotkeys&) const = default;
    };

    // The ready card a launch showed before the coordinator existed.
    struct LaunchReadyCard {
        std::unique_ptr<ReadyHUD> card;
        // It carries the one-time usage notice, which counts as shown once the coordinator runs.
        bool withNotice = false;
    };
    // What the launch showed before the rest was built.
    struct ShownAtLaunch {
        // The tray icon; none: made here.
        std::unique_ptr<TrayController> tray;
        // The ready card; none: `start()` decides the first screen.
        LaunchReadyCard readyCard;
    };

    explicit AppCoordinator(CoordinatorEnvironment environment, QObject* parent = nullptr);
    AppCoordinator(CoordinatorEnvironment environment, ShownAtLaunch shown,
                   QObject* parent = nullptr);
    ~AppCoordinator() override;

    // Once, right after construction: wiring, hot keys, observers, the first screen.
    void start();
    // The ready card, when it is the first screen `basics` call for (no wizard, no permission
    // page), shown at once; nothing otherwise. `openSettings` is its Open Settings….
    static LaunchReadyCard showReadyCardAtLaunch(const LaunchBasics& basics,
                                                 std::function<void()> openSettings);
    void quit();
    // Saves what the quit saves; runs once, from the application's end.
    void prepareForTermination();

    // Lazy services: made on first use, never replaced.
    RoutingTTSEngine& engine();
    ReadingSession& readingSession();

    // What a hot key, the tray menu or the desktop starts; every other command is reached
    // through the closures the coordinator installs on the tray, the player and the windows.
    void readFullScreen();
    void readSelection();
    void readTextHotkey();
    // A document the desktop or a second launch hands over: opened when it is one we read.
    void openDocument(const QUrl& url);
    void startDocumentRead(const DocumentReadRequest& request);
    void clearRecentDocuments();
    void toggleStar(const QUuid& id);
    void openHomeWindow();
    void openSettings();
    void showHistorySettings();
    void clearReadingHistory();
    void readGreeting();

    // Audiobooks: the library's players and conversions.
    void openAudiobook(const QUuid& id);
    void deleteAudiobook(const QUuid& id);
    void beginAudiobookConversion(const std::optional<QUrl>& url);
    // The voice and its confirmations, then the conversion.
    void convertToAudiobook(const QString& title, const QStringList& sections,
                            const std::optional<QList<int>>& chapterStartSections,
                            const QUrl& source);
    // What was heard, or a document into an audiobook: one at a time.
    bool isExportingAudio() const;
    QString audiobookOutputURL(const QString& title) const;
    // The application's own folder: the library file's.
    QString supportFolder() const;
    QList<AudiobookPlayerWindowController*> audiobookPlayers() const;

    // Read by tests.
    SettingsModel& settingsModel();
    LibraryShelf& libraryShelf();
    LibraryShelf& recentShelf();
    MainWindowController* mainWindow() const { return mainWindow_.get(); }
    SettingsStore& settingsStore() { return *settingsStore_; }
    // Setup's progress, decided once by the launch rule when the coordinator is made.
    SetupLauncher& setup() { return *setup_; }
    // The permission onboarding window while it is wanted.
    OnboardingWindowController* onboarding() const { return onboarding_.get(); }
    TrayController& tray() { return *tray_; }
    HotkeyManager& hotkeyManager() { return *hotkeyManager_; }
    PlaybackController& playbackController() { return *playbackController_; }
    PlayerVisibility& playerVisibility() { return *playerVisibility_; }
    StatusHUD& statusHUD() { return *statusHUD_; }
    ReadingPaneController& readingPane() { return *readingPane_; }
    HighlightOverlay& overlay() { return *overlay_; }
    WebSelectionHighlighter& webSelectionHighlighter() { return *webSelectionHighlighter_; }
    ReadingHistoryStore& historyStore() { return *historyStore_; }
    LibraryStore& libraryStore() { return *libraryStore_; }
    int readGeneration() const { return readStart_.generation(); }
    bool paneForcedForThisRead() const { return readStart_.paneForced(); }
    const std::optional<RegisteredHotkeys>& registeredHotkeys() const { return registeredHotkeys_; }
    bool hasPreparedForTermination() const { return preparedForTermination_; }

    // Usage events recorded since start, for the telemetry service to take over (none until it
    // exists: see AppCoordinatorTelemetry.cpp).
    std::function<void(const QString& name, const QHash<QString, QString>& properties)>
        onTelemetryEvent;

private:
    // Lazy services.
    ReadingHistoryRecorder& historyRecorder();
    std::shared_ptr<TextRecognizing> recognizer();
    // None in a build that names no auth backend.
    std::shared_ptr<CloudAccount> cloudAccount();
    UpdateService& updates();
    TelemetryService& telemetry();
    CloudFallbackRecorder& fallbackRecorder();

    // Read commands.
    void beginRegionRead(std::function<void(std::optional<QRectF>, const screen::Screen&)> then);
    void readRegion(std::optional<QRectF> rect, const screen::Screen& screen);
    void translateRegion(std::optional<QRectF> rect, const screen::Screen& screen);
    void readCopiedSelection(const std::optional<QString>& text, const QString& how);
    void recordReadStarted(int characters);
    void endContinuousRead();

    // Player, menu and settings.
    void withReadingSession(const std::function<void(ReadingSession&)>& operation);
    void updatePlaybackControls();
    void playPauseFromPlayer();
    void skipBackward();
    void skipForward();
    void closePlaybackControls();
    void setPlayerScale(double scale);
    void setSpeechRate(float rate, TTSEngineKind kind);
    void selectEngine(TTSEngineKind kind);
    void toggleReadingPane();
    bool canExportAudio();
    std::optional<double> readingProgress();
    std::optional<TTSEngineKind> playingEngineKind();
    void registerHotkeys(const AppSettings& settings);
    void reportHotkeyConflicts(const QList<HotkeyAction>& failed, const AppSettings& settings);
    void settingsDidChange(const AppSettings& settings);

    // Start-up wiring and notices.
    void installSessionHandlers();
    void installMenuHandlers();
    void installHotkeyHandlers();
    void installPlayerHandlers();
    void observeDuplicateLaunch();
    // A plain second launch: the running instance says so and shows its main window.
    void reopen();
    // What the start found wrong with the library and history files, told once; and later the
    // first failure to save either.
    void tellAboutStoredFiles();
    void showStoredFileNotice(const QString& title, const QString& message);
    // The ready card's frame while it is up (else empty): notices and toasts open below it.
    QRect readyCardFrame() const;
    void announceAlreadyRunning();
    // What a second launch hands over: a document to open, or the browser's sign-in callback.
    void openHandedOverURL(const QUrl& url);
    void refreshMenuState();
    void refreshRecentDocuments();
    void announceOfflineFallback();
    void announceProviderFallback(const QString& message, TTSFailureReason reason);
    void recordSpeechFallback(TTSEngineKind kind, const CloudFailure& failure);

    // Reading events.
    void readingStateChanged();
    void newReadingBegan();
    void beginHistoryReading();
    void showReadError(const QString& message);
    void showAlert(const QString& title, const QString& message);
    void showSessionStatus(const std::optional<QString>& text);
    void readingTextChanged(const std::optional<QString>& text);
    void spokenWordChanged(TextRange word, std::optional<TextRange> sentence);
    void updateReadingPane(const std::optional<QString>& text);
    void applyReadingPaneAction(const ReadingPaneAction& action);
    std::optional<QString> currentSpokenText();
    void webHighlightUnavailable(const QString& reason);
    void wireWebSelectionHighlighter();

    // Windows of later subsystems, and the notices that go with them.
    void showMainWindow(const std::optional<QString>& destination);
    void openLibraryWindow();
    void checkForUpdates();
    void showPermissionOnboarding();
    void onboardingGranted();
    void showSetup(bool canCancel);
    void setupFinished(bool firstRun);
    void showReadyHUD();
    void recordTelemetryDisclosureShown();
    void rereadHistoryEntry(const ReadingHistoryEntry& entry);
    void recordAppLaunched();

    // Documents: opening, the recent list and continuous reads.
    // The open panel for a document, with its title and accept button (read, or convert).
    std::optional<QUrl> chooseDocument(const QString& title, const QString& accept);
    void openDocumentFromMenu();
    void openDocumentURL(const QUrl& url);
    void documentDidImport(int generation, const QUrl& url, const ImportedDocument& document);
    void openRecentDocument(const QUuid& id);
    std::optional<bool> confirmContinuousReading(const QStringList& sections);
    void documentSectionStarted(int number, int count, const QString& title);
    void documentProgressChanged(int section, int offset);
    void documentFinished();

    // Saving what was heard, and the audiobooks' covers and files.
    void exportSpokenAudio();
    std::optional<QString> chooseExportDestination(const QString& name);
    void revealInFileManager(const QString& path);
    void ensureCover(const QUuid& id);
    void conversionImportFailed(const QString& message);

    // The main window and the settings window.
    void reloadShelves();
    void prepareMainWindowWhenIdle();
    std::unique_ptr<MainWindowController> makeMainWindowController();
    void performHomeQuickAction(HomeQuickAction action);
    void runHomeQuickAction(HomeQuickAction action);

    // Everything else the wiring needs.
    void beginRead(TelemetryReadKind kind);
    void readCapturedSelection(const std::optional<CapturedSelection>& result);
    void highlightSelectionLater(const AccessibleSelection& selection);
    void whenKeysReleased(std::function<void()> then);
    screen::ScreenLayout screenLayout() const;
    std::optional<screen::Screen> screenUnderMouse() const;
    bool isReading();
    bool isPaused();
    bool isPreparing();
    bool wantsReadingPane() const;
    void applyMenuKeyEquivalents(const AppSettings& settings);
    void installUpdateMenuHandler();
    void applyTelemetrySetting();
    std::shared_ptr<ScreenCapturing> capturer();
    void selectRegion(const screen::Screen& screen,
                      std::function<void(std::optional<QRectF>)> completion);
    std::optional<CloudTTSDependencies> cloudDependencies();
    std::shared_ptr<NetworkBoundRecognizer> makeHostedRecognizer();
    std::unique_ptr<SetupLauncher> makeSetupLauncher();
    void recognitionFellBack(const std::exception_ptr& error);
    bool cloudSignedIn() const;
    // Every usage event the coordinator records: `onTelemetryEvent` sees it, then the service.
    void recordTelemetry(const QString& name, const TelemetryPropertyMap& properties);
    // The setup wizard's finishing step ran its demonstration in place of a read.
    bool runSetupTryItDemo();
    void installDocumentSessionHandlers();
    std::shared_ptr<AudioWarmupPlayer> makeWarmupPlayer();
    std::function<AppSettings()> settingsProvider();
    std::shared_ptr<ConnectivityProviding> connectivity();
    std::shared_ptr<CloudAccountState> makeCloudState();
    std::shared_ptr<ConnectivityProviding> makeConnectivity();
    RecentDocumentItem recentDocumentItem(const LibraryEntry& entry) const;
    void installDocumentMenuHandlers();
    // One per subsystem: what the constructor and start ask of it.
    std::shared_ptr<TextTranslating> makeTranslator();
    std::unique_ptr<LibraryStore> makeLibraryStore();
    std::unique_ptr<ReadingHistoryStore> makeHistoryStore();
    void observeCloudAccount();
    void deliverSignInCallback(const QUrl& callback);
    void abandonWebSignIn();
    void restoreAccountOnLaunch();
    void startTelemetry();
    void showFirstScreen();
    void finishReadingHistory();
    void flushTelemetryOnQuit();
    // A warning alert whose `action` button destroys something; Escape and Return cancel.
    bool confirmDestructive(const QString& question, const QString& detail, const QString& action);
    void showNoEncoderAlert();
    void wireAudiobookConversion();
    void wireHeardAudioExport();

    CoordinatorEnvironment environment_;
    std::shared_ptr<CloudAccountState> cloudState_;
    std::shared_ptr<ConnectivityProviding> connectivity_;

    // In the order the constructor makes them.
    std::unique_ptr<SettingsStore> settingsStore_;
    std::unique_ptr<HotkeyManager> hotkeyManager_;
    std::unique_ptr<TrayController> tray_;
    std::shared_ptr<HighlightOverlay> overlay_;
    std::shared_ptr<TextTranslating> translator_;
    std::unique_ptr<PlaybackController> playbackController_;
    std::unique_ptr<PlayerVisibility> playerVisibility_;
    std::unique_ptr<StatusHUD> statusHUD_;
    std::unique_ptr<LibraryStore> libraryStore_;
    std::unique_ptr<AudiobookConversion> conversion_;
    std::unique_ptr<AudiobookPlayers> audiobookPlayers_;
    std::unique_ptr<HeardAudioExport> heardExport_;
    std::unique_ptr<DocumentReadFlow> documentRead_;
    std::unique_ptr<ReadingPaneController> readingPane_;
    std::unique_ptr<WebSelectionHighlighter> webSelectionHighlighter_;
    std::unique_ptr<ReadingHistoryStore> historyStore_;
    std::unique_ptr<FrontmostAppTracker> frontmostApps_;
    std::shared_ptr<ScreenCapturing> capturer_;
    std::unique_ptr<RegionSelector> regionSelector_;
    std::unique_ptr<CopySelectionFallback> copyFallback_;
    std::unique_ptr<SelectionCapture> selectionCapture_;
    std::unique_ptr<SelectionReadGate> selectionGate_;
    std::unique_ptr<SelectionWordBoxer> selectionWordBoxer_;

    // Lazy.
    std::shared_ptr<TextRecognizing> recognizer_;
    std::shared_ptr<RoutingTTSEngine> engine_;
    std::unique_ptr<AudioWarmup> audioWarmup_;
    std::unique_ptr<ReadingSession> readingSession_;
    std::unique_ptr<ReadingHistoryRecorder> historyRecorder_;
    std::shared_ptr<CloudAccount> cloudAccount_;
    std::unique_ptr<UpdateService> updates_;
    std::unique_ptr<TelemetryService> telemetry_;
    std::unique_ptr<CloudFallbackRecorder> fallbackRecorder_;
    std::unique_ptr<ObservationToken> cloudObservation_;
    std::unique_ptr<SettingsModel> settingsModel_;
    std::shared_ptr<LibraryModel> libraryShelfModel_;
    std::unique_ptr<LibraryShelf> libraryShelf_;
    std::shared_ptr<LibraryModel> recentShelfModel_;
    std::unique_ptr<LibraryShelf> recentShelf_;
    std::shared_ptr<HomeRecentBooks> recentBooks_;
    std::unique_ptr<MainWindowController> mainWindow_;
    std::unique_ptr<ZRFirstPaintPreparation> firstPaint_;
    std::unique_ptr<SettingsWindowController> settingsWindow_;
    std::unique_ptr<OnboardingWindowController> onboarding_;
    // Last: the wizard's pages hold the settings store and the account.
    std::unique_ptr<SetupLauncher> setup_;

    ReadStart readStart_;
    // The history and the reading pane follow a read's start once its speech is asked for.
    SpeechFirstQueue speechFirst_;
    std::unique_ptr<ObservationToken> settingsObservation_;
    std::optional<RegisteredHotkeys> registeredHotkeys_;
    bool didNudgeAccessibility_ = false;
    bool started_ = false;
    // Whether the launch's ready card carries the usage notice; none: the launch showed none.
    std::optional<bool> launchCardNotice_;
    bool preparedForTermination_ = false;
};

}  // namespace zeto
