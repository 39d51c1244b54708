/*
 * Makes the network monitor from a module that is opened on first use, and falls back to one that
 * stays silent when the module cannot be opened. The module gets a plain function pointer for its
 * notes, which end up in the application's log.
 */
#include "platform/log/Log.h"
#include "platform/paths/AppModules.h"
#include "platform/reachability/linux/ReachabilityModule.h"

namespace zeto {
namespace {

void infoFromModule(const QString& message) {
    qCInfo(log::app()).noquote() << message;
}

// Without the module nothing is reported, as when no service answers.
class SilentMonitor final : public NetworkPathMonitor {
public:
    void start(std::function<void(NetworkPathStatus)>) override {}
};

}  // namespace

std::unique_ptr<NetworkPathMonitor> makeSystemNetworkPathMonitor() {
    // Runs once per process: a failure is kept as well, so the warning appears once and later
    // calls get silent monitors without another attempt.
    static const ZetoNetworkPathMonitorMaker make = []() -> ZetoNetworkPathMonitorMaker {
        void* maker = nullptr;
        QString error;
        if (paths::openAppModule(QStringLiteral("libzeto-reachability.so"),
                                 QStringLiteral(ZETO_REACHABILITY_MODULE_PATH),
                                 {{"zetoNetworkPathMonitorMake", &maker}}, error))
            return reinterpret_cast<ZetoNetworkPathMonitorMaker>(maker);
        qCWarning(log::app(),
                  "Connectivity: the reachability service cannot be used (%s); "
                  "assuming online.",
                  qUtf8Printable(error));
        return nullptr;
    }();
    if (!make)
        return std::make_unique<SilentMonitor>();
    // The module hands over a raw pointer that the caller owns; it is wrapped at once.
    return std::unique_ptr<NetworkPathMonitor>(make(infoFromModule));
}

}  // namespace zeto
