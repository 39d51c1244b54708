/*
 * Implements the network monitor inside the module, on top of Qt's reachability information. The
 * exported maker creates it with a function for notes, so that the module needs no logging of its
 * own. Starting posts the set-up to the application's thread, where later changes arrive too, and
 * unknown states are filtered out before the receiver is called.
 */
#include <QCoreApplication>
#include <QNetworkInformation>
#include <QPointer>
#include <QThread>
#include <optional>

#include "platform/reachability/linux/ReachabilityModule.h"

namespace zeto {
namespace {

std::optional<NetworkPathStatus> pathStatus(QNetworkInformation::Reachability reachability) {
    switch (reachability) {
        case QNetworkInformation::Reachability::Unknown:
            return std::nullopt;
        case QNetworkInformation::Reachability::Disconnected:
            return NetworkPathStatus::unsatisfied;
        default:  // a local network counts, as a usable path does
            return NetworkPathStatus::satisfied;
    }
}

// Starting without an application object does nothing, so the application must exist before
// start() for anything to be reported.
class QtNetworkPathMonitor : public NetworkPathMonitor {
public:
    explicit QtNetworkPathMonitor(void (*info)(const QString&)) : info_(info) {}

    // Deletion is left to the thread the context was moved to; once it is gone, Qt drops the
    // connection made with it.
    ~QtNetworkPathMonitor() override {
        if (context_)
            context_->deleteLater();
    }

    void start(std::function<void(NetworkPathStatus)> onUpdate) override {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app)
            return;
        context_ = new QObject;
        context_->moveToThread(app->thread());
        // The reachability service lives on the main thread.
        QMetaObject::invokeMethod(context_, [context = context_, onUpdate, info = info_] {
            if (!QNetworkInformation::loadBackendByFeatures(
                    QNetworkInformation::Feature::Reachability)) {
                info(QStringLiteral("Connectivity: no reachability service; assuming online."));
                return;
            }
            QNetworkInformation* info = QNetworkInformation::instance();
            auto report = [onUpdate](QNetworkInformation::Reachability reachability) {
                if (auto status = pathStatus(reachability))
                    onUpdate(*status);
            };
            // With `context` as receiver, the reports run on its thread.
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, context, report);
            report(info->reachability());
        });
    }

private:
    void (*info_)(const QString&);
    QPointer<QObject> context_;
};

}  // namespace
}  // namespace zeto

// C linkage keeps the symbol name unmangled, so the loader can find it by name; the signature must
// stay in step with ZetoNetworkPathMonitorMaker, to which the symbol is cast.
extern "C" ZETO_REACHABILITY_MODULE_EXPORT zeto::NetworkPathMonitor* zetoNetworkPathMonitorMake(
    void (*info)(const QString&)) {
    return new zeto::QtNetworkPathMonitor(info);
}
