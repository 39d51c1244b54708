#include "app/AppDelegate.h"

#include <QPointer>

#include "app/foundation/AppSettings.h"
#include "app/foundation/BundledFonts.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRTextStyle.h"
#include "platform/log/Log.h"
#include "platform/webauth/WebAuthenticationSession.h"
#include "speech/VoiceInfo.h"

namespace zeto {

AppDelegate::AppDelegate(std::unique_ptr<InstanceBus> instanceBus, QObject* parent)
    : QObject(parent), instanceBus_(std::move(instanceBus)) {}

void AppDelegate::applicationDidFinishLaunching() {
    installDefaultVoiceProvider(
        [](const QString& locale) { return VoiceInfo::defaultVoiceID(locale); });
    BundledFonts::shared().registerAll();
    textstyle::installApplicationFont();
    ZRAppearance::shared().followSystem();
    QPointer<AppDelegate> self(this);
    instanceBus_->observe([self] {
        if (!self)
            return;
        qCInfo(log::app(), "Activate-existing notice received from a second launch.");
        emit self->activateExistingRequested();
    });
    instanceBus_->observeURLs([](const QString& url) {
        qCInfo(log::app(), "Sign-in callback received from a second launch.");
        if (!systemWebAuthenticationSession()->deliverCallback(QUrl(url)))
            qCInfo(log::app(), "No sign-in is waiting for that callback; ignored.");
    });
}

}  // namespace zeto
