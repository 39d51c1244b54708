#include "app/AppDelegate.h"

#include <QPointer>

#include "app/foundation/BundledFonts.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRTextStyle.h"
#include "platform/log/Log.h"

namespace zeto {

AppDelegate::AppDelegate(std::unique_ptr<InstanceBus> instanceBus, QObject* parent)
    : QObject(parent), instanceBus_(std::move(instanceBus)) {}

void AppDelegate::applicationDidFinishLaunching() {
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
