/*
 * Starts the updater when the bundle has a non-empty string feed and a starter is given; otherwise
 * the controller stays null. The updater receives a raw pointer to the reminders, which are
 * declared first and so destroyed after it.
 */
#include "app/UpdateService.h"

#include "platform/log/Log.h"

namespace zeto {

UpdateService::UpdateService(const ApplicationBundle& bundle, UpdaterStarter start)
    : reminders_(std::make_unique<UpdateReminders>()) {
    const QVariant feed = bundle.info.value(QString::fromLatin1(ApplicationBundle::updateFeedKey));
    if (feed.typeId() != QMetaType::QString || feed.toString().isEmpty() || !start)
        return;
    QString error;
    controller_ = start(feed.toString(), reminders_.get(), &error);
    if (controller_)
        qCInfo(log::app(), "updates: updater started (feed %s)", qUtf8Printable(feed.toString()));
    else
        qCCritical(log::app(), "updates: updater could not start — %s", qUtf8Printable(error));
}

// The returned controls hold a reference to the updater, so the service must outlive them.
std::shared_ptr<UpdateControlling> UpdateServiceControls::of(UpdateService& service) {
    if (SoftwareUpdater* updater = service.controller())
        return std::make_shared<UpdateServiceControls>(*updater);
    return nullptr;
}

}  // namespace zeto
