/*
 * Reports the desktop's reachability, as Qt sees it, as satisfied or unsatisfied. Starting moves a
 * context object to the application's thread and does the set-up there; each state then passes
 * through one mapping, which drops the unknown one. The context also ties the signal connection to
 * the monitor's life.
 */
#include <QCoreApplication>
#include <QNetworkInformation>
#include <QPointer>
#include <QThread>
#include <optional>

#include "platform/log/Log.h"
#include "platform/reachability/NetworkPathMonitor.h"

namespace zeto {
namespace {

// An empty result means there is nothing to report, so the receiver keeps its last known state.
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

class QtNetworkPathMonitor : public NetworkPathMonitor {
public:
    // The context may live on another thread than the one destroying the monitor, so its own event
    // loop deletes it, which also ends the connection.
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
        QMetaObject::invokeMethod(context_, [context = context_, onUpdate] {
            // A backend must be loaded first: without one, instance() returns null.
            if (!QNetworkInformation::loadBackendByFeatures(
                    QNetworkInformation::Feature::Reachability)) {
                qCInfo(log::app(), "Connectivity: no reachability service; assuming online.");
                return;
            }
            QNetworkInformation* info = QNetworkInformation::instance();
            auto report = [onUpdate](QNetworkInformation::Reachability reachability) {
                if (auto status = pathStatus(reachability))
                    onUpdate(*status);
            };
            QObject::connect(info, &QNetworkInformation::reachabilityChanged, context, report);
            // The signal tells of later changes only, so the present state is reported once here.
            report(info->reachability());
        });
    }

private:
    QPointer<QObject> context_;
};

}  // namespace

std::unique_ptr<NetworkPathMonitor> makeSystemNetworkPathMonitor() {
    return std::make_unique<QtNetworkPathMonitor>();
}

}  // namespace zeto
