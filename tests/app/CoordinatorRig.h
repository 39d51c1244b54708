#pragma once
// The coordinator over doubles of the desktop: fixed screens, a recording voice, recorded
// telemetry and a library file of its own per rig.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <chrono>

#include "app/AppCoordinator.h"
#include "diagnostics/ReadingSessionRig.h"
#include "foundation/Localization.h"
#include "highlight/ReadingPaneController.h"
#include "history/ReadingHistoryStore.h"
#include "platform/accessibility/fake/FakeAccessibilityBus.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "platform/filereveal/fake/RecordingFileRevealer.h"
#include "platform/hotkeys/fake/FakeGlobalHotKeys.h"
#include "platform/http/HttpTransport.h"
#include "platform/instancebus/fake/LoopbackInstanceBus.h"
#include "platform/permissions/fake/FakePermissions.h"
#include "platform/x11/fake/FakeClipboard.h"
#include "platform/x11/fake/FakeFrontApplication.h"
#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "player/HotkeyManager.h"
#include "player/PlaybackController.h"
#include "player/StatusHUD.h"
#include "player/TrayController.h"
#include "reading/ReadingSession.h"
#include "reading/WebSelectionHighlighter.h"
#include "setup/SetupStateStore.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/TTSEngineRegistry.h"
#include "support/InterfaceLanguage.h"
#include "support/ScopedLogSink.h"
#include "support/TestEnvironment.h"

namespace zeto::test {

inline const QRectF kDesktop(0, 0, 1280, 800);

// Captures return a fixed image; recognition gives fixed words.
class FixedCapturer final : public ScreenCapturing {
public:
    std::atomic<int> displays{0};
    std::atomic<int> rects{0};
    // The display a whole-display capture says it read.
    std::atomic<std::uint32_t> display{0};
    QRectF lastRect;
    CaptureResult captureDisplay(std::optional<std::uint32_t>) override {
        ++displays;
        CaptureResult captured = result(kDesktop);
        captured.displayID = display;
        return captured;
    }
    CaptureResult capture(const QRectF& rect, std::optional<std::uint32_t>) override {
        ++rects;
        lastRect = rect;
        return result(rect);
    }

private:
    static CaptureResult result(const QRectF& rect) {
        QImage image(64, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
        return CaptureResult{image, rect, 0, QSizeF(64, 32)};
    }
};

class FixedRecognizer final : public TextRecognizing {
public:
    QString engineName() const override { return QStringLiteral("fixed"); }
    RecognizedText recognize(const CaptureResult&) override {
        return RecognizedText{QStringLiteral("Recognized words here."), {}};
    }
    void prepare() override { ++prepares; }

    std::atomic<int> prepares = 0;
};

// What the machine holds when the application starts.
struct Launch {
    // False: a fresh install, nothing in the defaults.
    bool savedSettings = true;
    bool screenRecording = true;
    // Setup was completed, and interrupted later at this step.
    std::optional<SetupStep> resumeStep = std::nullopt;
    // What "library.json" holds before the start; no file when absent.
    std::optional<QByteArray> libraryFile = std::nullopt;
    // Where the start moved an oversized settings file.
    std::optional<QString> settingsSetAsideCopy = std::nullopt;
    // Puts what stands at "reading-history.json" (beside the library) before the start.
    std::function<void(const QString& path)> historyFile = nullptr;
    // The translation and vowel-point services' network; the real one when empty.
    std::shared_ptr<HttpTransport> network = nullptr;
    // The screens, as desktop rectangles; the first is the primary.
    QList<QRectF> screens = {kDesktop};
    // How long a selection read waits for its capture; the application's own when absent.
    std::optional<std::chrono::milliseconds> selectionReadLimit = std::nullopt;
};

struct Rig {
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    hotkeys::FakeGlobalHotKeys* hotKeys = nullptr;
    std::shared_ptr<permissions::FakePermissions> permissions =
        std::make_shared<permissions::FakePermissions>();
    std::shared_ptr<accessibility::FakeAccessibilityBus> bus =
        std::make_shared<accessibility::FakeAccessibilityBus>();
    std::shared_ptr<x11::FakeClipboard> clipboard = std::make_shared<x11::FakeClipboard>();
    std::shared_ptr<x11::FakeKeySynthesizer> keys = std::make_shared<x11::FakeKeySynthesizer>();
    std::shared_ptr<x11::FakeFrontApplication> front =
        std::make_shared<x11::FakeFrontApplication>();
    LoopbackInstanceBus* instanceBus = nullptr;
    std::shared_ptr<RigEngine> voice = std::make_shared<RigEngine>(QStringLiteral("apple"));
    std::shared_ptr<FixedCapturer> capturer = std::make_shared<FixedCapturer>();
    std::shared_ptr<RecordingFileRevealer> revealer = std::make_shared<RecordingFileRevealer>();
    std::shared_ptr<FixedRecognizer> recognizer = std::make_shared<FixedRecognizer>();
    std::optional<QRectF> regionAnswer;
    int regionSelections = 0;
    int preparedWhenSelecting = 0;  // the recogniser's prepares when the last selection opened
    int terminations = 0;
    int relaunches = 0;
    int abandons = 0;
    QList<std::pair<QString, QHash<QString, QString>>> events;
    std::unique_ptr<AppCoordinator> app;

    explicit Rig(const std::function<void(AppSettings&)>& settings = {}, Launch launch = {}) {
        app = std::make_unique<AppCoordinator>(environment(settings, launch));
        app->onTelemetryEvent = [this](const QString& name, const QHash<QString, QString>& p) {
            events.append({name, p});
        };
        app->start();
    }
    // The doubles only: the coordinator is made by whoever takes `environment()`.
    struct Doubles {};
    explicit Rig(Doubles) {}

    // The settings and the setup state saved as `launch` says, and the permissions it gives.
    void seed(const std::function<void(AppSettings&)>& settings, const Launch& launch) {
        // Where the tray images are: Resources/MenuBar of the build.
        QDir::setCurrent(QStringLiteral(ZETO_BINARY_DIR));
        AppSettings initial = AppSettings::defaults();
        if (settings)
            settings(initial);
        if (launch.savedSettings)
            SettingsStore::save(initial, *defaults);
        if (launch.resumeStep) {
            SetupStateStore state(*defaults);
            state.markCompleted(QStringLiteral("1.0"));
            state.saveResumeStep(*launch.resumeStep);
        }
        permissions->screenRecording = launch.screenRecording;
    }

    // What a launch decides its first screen from, over these doubles, seeded as `environment`
    // seeds them (which it does again, to the same values).
    LaunchBasics launchBasics(const std::function<void(AppSettings&)>& settings = {},
                              const Launch& launch = {}) {
        seed(settings, launch);
        return LaunchBasics{defaults, permissions};
    }

    // The desktop's doubles, once per rig, the settings and files saved as `launch` says.
    CoordinatorEnvironment environment(const std::function<void(AppSettings&)>& settings = {},
                                       Launch launch = {}) {
        seed(settings, launch);
        CoordinatorEnvironment environment;
        environment.defaults = defaults;
        environment.network = launch.network;
        auto fakeKeys = std::make_unique<hotkeys::FakeGlobalHotKeys>();
        hotKeys = fakeKeys.get();
        environment.hotKeys = std::move(fakeKeys);
        environment.installTrayIcon = true;  // there is no tray host: nothing shows
        environment.permissions = permissions;
        environment.accessibility = bus;
        environment.clipboard = clipboard;
        environment.keys = keys;
        // An editor's window: the Copy keystroke is sent only to a window that names its class.
        front->window = x11::FrontWindow{0x2a00007, 4242, QStringLiteral("editor"),
                                         QStringLiteral("Editor"), QStringLiteral("Notes")};
        environment.frontApplication = front;
        auto loopback = std::make_unique<LoopbackInstanceBus>();
        instanceBus = loopback.get();
        environment.instanceBus = std::move(loopback);
        environment.screenLayout = [screens = launch.screens] {
            return screen::ScreenLayout(screens, 0);
        };
        environment.audioOutput = AudioOutputKind::clockedNull;
        auto engine = voice;
        environment.makeEngineRegistry = [engine](auto, const auto&) {
            return std::make_shared<TTSEngineRegistry>(
                TTSProviderDescriptor{TTSEngineKind::onDevice, engine, false,
                                      [](const AppSettings&) { return true; }},
                QList<TTSProviderDescriptor>{});
        };
        environment.capturer = capturer;
        environment.makeLocalRecognizer = [local = recognizer] { return local; };
        environment.selectRegion = [this](const screen::Screen&,
                                          std::function<void(std::optional<QRectF>)> done) {
            ++regionSelections;
            preparedWhenSelecting = recognizer->prepares;
            done(regionAnswer);
        };
        environment.terminate = [this] { ++terminations; };
        environment.relaunch = [this] { ++relaunches; };
        environment.fileRevealer = revealer;
        environment.libraryFileURL =
            test::privateRoot() + QStringLiteral("/app-%1/library.json").arg(++instances());
        if (launch.libraryFile) {
            QDir().mkpath(QFileInfo(environment.libraryFileURL).path());
            QFile seeded(environment.libraryFileURL);
            seeded.open(QIODevice::WriteOnly);
            seeded.write(*launch.libraryFile);
        }
        if (launch.historyFile) {
            QDir().mkpath(QFileInfo(environment.libraryFileURL).path());
            launch.historyFile(QFileInfo(environment.libraryFileURL).path() +
                               QStringLiteral("/reading-history.json"));
        }
        environment.abandonRunningWork = [this] { ++abandons; };
        environment.settingsSetAsideCopy = launch.settingsSetAsideCopy.value_or(QString());
        environment.selectionReadLimit = launch.selectionReadLimit;
        return environment;
    }

    static int& instances() {
        static int n = 0;
        return n;
    }

    // A focused text field whose selection covers all of `text`; with `boxed`, each range has a
    // box inside the field.
    void select(const QString& text, bool boxed) {
        auto element = std::make_shared<accessibility::FakeElement>();
        element->text = text;
        element->selection = accessibility::CharRange{0, text.size()};
        element->frame = QRectF(100, 100, 800, 200);
        if (boxed)
            element->boxes = [](accessibility::CharRange r) {
                return std::optional<QRectF>(QRectF(110 + 8 * r.start, 120, 8 * r.length(), 18));
            };
        bus->focused = element;
    }

    QString toast() { return app->statusHUD().model().message(); }
    QList<QHash<QString, QString>> eventsNamed(const QString& name) const {
        QList<QHash<QString, QString>> out;
        for (const auto& [n, p] : events)
            if (n == name)
                out.append(p);
        return out;
    }
    QString spokenText() const {
        if (voice->spoken.isEmpty())
            return {};
        QString text;
        for (const SpeechRun& run : voice->spoken.last()) text += run.text;
        return text;
    }
};

class English : public ::testing::Test {
private:
    InterfaceLanguage language_{AppLanguage::english};
};

}  // namespace zeto::test
