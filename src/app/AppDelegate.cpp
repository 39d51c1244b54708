#include "app/AppDelegate.h"

#include <QPointer>

#include "foundation/AppSettings.h"
#include "foundation/BundledFonts.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRTextStyle.h"
#include "speech/VoiceInfo.h"
#include "platform/log/Log.h"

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
}

}  // namespace zeto
