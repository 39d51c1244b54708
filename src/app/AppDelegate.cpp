#include "app/AppDelegate.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QThreadPool>
#include <QTimer>

#include "app/AppCoordinator.h"
#include "app/AppMainMenu.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/AppSettings.h"
#include "foundation/BundledFonts.h"
#include "platform/log/Log.h"
#include "platform/process/ApplicationTermination.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "player/TrayController.h"
#include "setup/ReadyHUD.h"
#include "speech/VoiceInfo.h"

namespace zeto {

AppDelegate::AppDelegate(EnvironmentMaker makeEnvironment, BasicsMaker makeBasics, QObject* parent)
    : QObject(parent),
      makeEnvironment_(std::move(makeEnvironment)),
      makeBasics_(std::move(makeBasics)) {
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate() = default;

namespace {
// How long the rest of the start waits for the tray to have the icon drawn.
constexpr int kIconDrawnLimitMs = 150;

void hop(const char* name) {
    qCDebug(log::app(), "hop start %s at %lld us", name, log::monotonicMicroseconds());
}
}  // namespace

void AppDelegate::applicationDidFinishLaunching() {
    hop("launching");
    // The font database, which the ready card's first layout waits for, fills meanwhile (its
    // functions lock it, so the card's layout waits only for what is left).
    QThreadPool::globalInstance()->start([] { QFontDatabase::families(); });
    textstyle::installApplicationFont();
    ZRAppearance::shared().followSystem();
    hop("appearance");
    // The icon first, sent to the tray host at once, then the ready card, then the icon's menu,
    // all before the event loop runs; the coordinator and the rest are built on the next turn of
    // the event loop, or sooner by whatever needs them.
    tray_ = std::make_unique<TrayController>(true, TrayController::MenuBuild::byCaller);
    tray_->onMenuWillOpen = [this] {
        finishLaunching();
        if (coordinator_ && coordinator_->tray().onMenuWillOpen)
            coordinator_->tray().onMenuWillOpen();
    };
    hop("tray icon shown");
    showReadyCard();
    // The card shows no voice, so the synthesiser (with the sound servers' clients it loads) starts
    // only now, and the settings' default voices, which wait for its list, come from then on.
    prepareSpeechVoices();
    installDefaultVoiceProvider(
        [](const QString& locale) { return VoiceInfo::defaultVoiceID(locale); });
    tray_->buildMenu();
    hop("tray shown");
    tray_->whenIconDrawn(
        [this] {
            hop("tray drawn");
            finishLaunching();
        },
        kIconDrawnLimitMs);
}

void AppDelegate::showReadyCard() {
    if (makeBasics_)
        basics_ = makeBasics_();
    AppCoordinator::LaunchReadyCard shown = AppCoordinator::showReadyCardAtLaunch(basics_, [this] {
        finishLaunching();
        if (coordinator_)
            coordinator_->openSettings();
    });
    if (!shown.card)
        return;
    readyCard_ = std::move(shown.card);
    readyCardNotice_ = shown.withNotice;
    hop("ready card shown");
}

void AppDelegate::finishLaunching() {
    if (launched_ || quitAsked_)
        return;
    launched_ = true;
    installMainMenu(std::nullopt);
    CoordinatorEnvironment environment = makeEnvironment_(std::move(basics_));
    hop("environment");
    // The menu's refresh is the coordinator's from now on.
    tray_->onMenuWillOpen = nullptr;
    // An environment without an icon: the one shown goes (later: this may run from its menu).
    if (!environment.installTrayIcon)
        tray_.release()->deleteLater();
    coordinator_ = std::make_unique<AppCoordinator>(
        std::move(environment),
        AppCoordinator::ShownAtLaunch{std::move(tray_), {std::move(readyCard_), readyCardNotice_}});
    hop("coordinator made");
    coordinator_->start();
    hop("coordinator started");
    // The dyslexic faces only the reading pane and its previews use (which register them
    // themselves when they come first): after the first screen, not before it.
    QTimer::singleShot(0, this, [] { BundledFonts::shared().registerAll(); });
    qCInfo(log::app(), "ZetoReader is running.");
}

TrayController* AppDelegate::tray() const {
    return coordinator_ ? &coordinator_->tray() : tray_.get();
}

void AppDelegate::applicationWillTerminate() {
    if (coordinator_)
        coordinator_->prepareForTermination();
}

void AppDelegate::terminationRequested() {
    if (coordinator_) {
        coordinator_->quit();
    } else {
        quitAsked_ = true;
        terminateApplication();
    }
}

void AppDelegate::openURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    finishLaunching();
    if (coordinator_)
        coordinator_->openDocument(urls.first());
}

}  // namespace zeto
