#include <sys/prctl.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "BuildSettings.h"
#include "SiblingProgram.h"

#include "app/AppDelegate.h"
#include "app/LaunchMode.h"
#include "app/Leftovers.h"
#include "app/RawPaths.h"
#include "app/SingleInstance.h"
#include "audiobooks/SectionSpeakers.h"
#include "designkit/ZRInterfaceDirection.h"
#include "diagnostics/LocalizationSelfTest.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/SelfTestRunner.h"
#include "diagnostics/SpeechBenchmark.h"
#include "diagnostics/UIGallery.h"
#include "diagnostics/VoiceSampleRenderer.h"
#include "foundation/InterfaceLanguage.h"
#include "foundation/Localization.h"
#include "foundation/LocalizationTable.h"
#include "library/import/DocumentImportReport.h"
#include "platform/crash/FatalSignalHandler.h"
#include "platform/defaults/Defaults.h"
#include "platform/instancebus/InstanceBus.h"
#include "platform/log/Log.h"
#include "platform/log/LogSink.h"
#include "platform/paths/AppPaths.h"
#include "platform/process/TerminationSignals.h"
#include "platform/x11/DisplayProbe.h"
#include "recognition/OCRBench.h"
#include "telemetry/CrashReportReader.h"

using namespace zeto;

namespace {

// How long a quit waits for work on the pool that is still running.
constexpr int kQuitGraceMs = 2000;

// Qt ends the process with exit() when the X connection breaks (logout, an X server that crashed,
// an ssh session that dropped), never through the quit path: what a quit saves, the place reached
// and the read in progress, is saved on the way out.
AppDelegate* runningDelegate = nullptr;

void saveOnUnexpectedExit() {
    if (runningDelegate && QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        qCWarning(log::app(), "Ending without a quit (the display went away?): saving first.");
        std::exchange(runningDelegate, nullptr)->applicationWillTerminate();
    }
}

[[noreturn]] void dumpLocalizationKeys() {
    QStringList keys = mergeLocalizationTables(localizationTopicTables()).keys();
    std::sort(keys.begin(), keys.end());
    for (QString key : keys) {
        key.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        std::puts(key.toUtf8().constData());
    }
    std::fflush(stdout);
    std::exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    // A conversion's speech worker starts nothing else.
    SectionSpeech::serveIfAsked(argc, argv);
    const qint64 mainAt = log::monotonicMicroseconds();
    QCoreApplication::setOrganizationName(QStringLiteral("ZetoReader"));
    QCoreApplication::setApplicationName(QStringLiteral("ZetoReader"));

    // Started as `zetoreader` (the launcher execs this program in its place): named so.
    ::prctl(PR_SET_NAME, runningApplicationName, 0, 0, 0);

    const QStringList arguments = commandLineArguments(argc, argv);
    const LaunchMode mode = chooseLaunchMode(arguments);

    if (mode.kind == LaunchMode::Kind::interactive) {
        setAsideOversizedStandardDefaults();
        applyInterfaceLanguage(*makeStandardDefaults());
    } else {
        applySavedInterfaceLanguageReadOnly();
    }

    // Diagnostic modes draw nothing on screen.
    if (mode.kind != LaunchMode::Kind::interactive &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // The tray application needs an X display; without one the platform would abort.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (mode.kind == LaunchMode::Kind::interactive &&
        (platform.isEmpty() || platform.startsWith("xcb")) && !x11::canOpenDisplay()) {
        std::fputs("ZetoReader needs an X display: DISPLAY is not set or no X server answers.\n",
                   stderr);
        return 1;
    }

    applyInterfaceLocale(Localization::shared().language);
    // Reading a document's text needs no windows, fonts or platform plugin, whose start would
    // cost more than a short document's whole import.
    if (mode.kind == LaunchMode::Kind::extract) {
        QCoreApplication application(argc, argv);
        installLogSink(makeSystemLogSink().release());
        runDocumentImportDiagnostic(mode.arguments.value(0));
    }
    QApplication application(argc, argv);
    ZRInterfaceDirection::install();
    // Qt's own file panels, colour panels and standard buttons speak the interface's language.
    std::unique_ptr<QTranslator> translators[] = {
        qtTranslator(Localization::shared().language),
        qtTranslationMends(Localization::shared().language)};
    for (std::unique_ptr<QTranslator>& qt : translators) {
        if (!qt)
            continue;
        QCoreApplication::installTranslator(qt.get());
        qt.release()->setParent(&application);
    }
    // Kept for the whole process: log lines can come from static destructors after main returns.
    installLogSink(makeSystemLogSink().release());
    const qint64 applicationAt = log::monotonicMicroseconds();

    using Kind = LaunchMode::Kind;
    switch (mode.kind) {
        case Kind::selfTest:
            runSelfTest();
        case Kind::ruzSelfTest:
            RuzSelfTest::run();
        case Kind::localizationSelfTest:
            runLocalizationSelfTest();
        case Kind::dumpLocalizationKeys:
            dumpLocalizationKeys();
        case Kind::uiGallery:
            UIGallery::run(mode.arguments.value(0));
        case Kind::renderVoiceSamples:
            renderVoiceSamples(mode.arguments.value(0));
        case Kind::benchTTS:
            runSpeechBenchmark(mode.arguments);
        case Kind::ocrBench:
            std::exit(runOCRBench(mode.arguments));
        case Kind::interactive:
            break;
        default:
            std::fprintf(stderr, "This mode is not available in this build.\n");
            return 1;
    }

    qCDebug(log::app(), "hop start main at %lld us", mainAt);
    qCDebug(log::app(), "hop start application at %lld us", applicationAt);

    // Only a user's own run leaves crash reports; the next launch harvests them.
    installFatalSignalHandler(diagnosticReportsFolder(), "ZetoReader", build::bundleIdentifier);
    disableCoreDumps();

    // Qt has taken its own options (-platform, -display...) out of these; a name that did not
    // decode stands as its readable link.
    QStringList remaining = QCoreApplication::arguments().mid(1);
    for (QString& argument : remaining)
        for (int i = 1; i < argc; ++i)
            if (argument == QString::fromLocal8Bit(argv[i]))
                argument = arguments[i - 1];
    const QList<QUrl> documents = launchDocumentURLs(remaining, QDir::currentPath());

    if (!acquireSingleInstanceLock(singleInstanceLockURL()))
        return handOverToRunningInstance(
            *makeSessionInstanceBus(activateExistingNotificationName(), singleInstanceLockURL()),
            arguments, documents);

    // The only instance now: what killed runs left half-written can go.
    removeLeftoversOfEarlierRuns(paths::applicationSupportFolder(), standardDefaultsFile());

    QApplication::setQuitOnLastWindowClosed(false);
    int status = 0;
    {
        AppDelegate delegate;
        runningDelegate = &delegate;
        std::atexit(saveOnUnexpectedExit);
        // Logout and `kill` (SIGTERM), or Ctrl+C in a terminal (SIGINT), quit as the Quit item
        // does.
        TerminationSignals termination([&delegate](int) { delegate.terminationRequested(); });
        // The tray icon now, before the event loop's first turn, which builds the rest.
        delegate.applicationDidFinishLaunching();
        // After the launch has finished, so that the coordinator exists to open them.
        if (!documents.isEmpty())
            QTimer::singleShot(0, &delegate,
                               [&delegate, documents] { delegate.openURLs(documents); });
        status = application.exec();
        runningDelegate = nullptr;
    }
    // Everything is saved. Work still on the pool was told to stop at quit, but a step that cannot
    // stop (one page poppler takes long over, a read of a stalled mount) would hold the exit,
    // where Qt waits for the pool: it gets a moment, then the process ends without it.
    if (!QThreadPool::globalInstance()->waitForDone(kQuitGraceMs)) {
        qCWarning(log::app(), "Quit: not waiting for work that is still running.");
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
