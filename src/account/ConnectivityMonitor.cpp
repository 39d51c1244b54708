/*
 * Turns network-path updates into one atomic flag, which the callback reaches weakly so that a
 * late update does nothing.
 */
#include "account/ConnectivityMonitor.h"

#include "platform/log/Log.h"

namespace zeto {

ConnectivityMonitor::ConnectivityMonitor(std::unique_ptr<NetworkPathMonitor> monitor)
    : monitor_(std::move(monitor)) {
    std::weak_ptr<State> state = state_;
    monitor_->start([state](NetworkPathStatus status) {
        const std::shared_ptr<State> live = state.lock();
        if (!live)
            return;
        const bool online = status == NetworkPathStatus::satisfied;
        // `exchange` returns the previous value, so only changes are logged. The flag starts true:
        // a first `satisfied` update logs nothing.
        if (live->online.exchange(online) != online)
            qCInfo(log::app(), "Connectivity: %s.", online ? "online" : "offline");
    });
}

}  // namespace zeto
