#include "app/AppDelegate.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/AppCoordinator.h"
#include "app/AppMainMenu.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/AppSettings.h"
#include "foundation/BundledFonts.h"
#include "platform/log/Log.h"
#include "platform/process/ApplicationTermination.h"
#include "speech/VoiceInfo.h"

namespace zeto {

AppDelegate::AppDelegate(EnvironmentMaker makeEnvironment, QObject* parent)
    : QObject(parent), makeEnvironment_(std::move(makeEnvironment)) {
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    const auto hop = [](const char* name) {
        qCDebug(log::app(), "hop start %s at %lld us", name, log::monotonicMicroseconds());
    };
    hop("launching");
    installDefaultVoiceProvider(
        [](const QString& locale) { return VoiceInfo::defaultVoiceID(locale); });
    installMainMenu(std::nullopt);
    textstyle::installApplicationFont();
    ZRAppearance::shared().followSystem();
    hop("appearance");
    CoordinatorEnvironment environment = makeEnvironment_();
    hop("environment");
    coordinator_ = std::make_unique<AppCoordinator>(std::move(environment));
    hop("coordinator made");
    coordinator_->start();
    hop("coordinator started");
    // The dyslexic faces only the reading pane and its previews use (which register them
    // themselves when they come first): after the first screen, not before it.
    QTimer::singleShot(0, this, [] { BundledFonts::shared().registerAll(); });
    qCInfo(log::app(), "ZetoReader is running.");
}

void AppDelegate::applicationWillTerminate() {
    if (coordinator_)
        coordinator_->prepareForTermination();
}

void AppDelegate::terminationRequested() {
    if (coordinator_)
        coordinator_->quit();
    else
        terminateApplication();
}

void AppDelegate::openURLs(const QList<QUrl>& urls) {
    if (!urls.isEmpty() && coordinator_)
        coordinator_->openDocument(urls.first());
}

}  // namespace zeto
