#pragma once
#include <atomic>
#include <memory>

#include "platform/reachability/NetworkPathMonitor.h"
#include "speech/ConnectivityProviding.h"

namespace zeto {

// Whether the network is reachable, from the last network-path update; reachable until the first
// update says otherwise. Monitoring starts at construction.
class ConnectivityMonitor : public ConnectivityProviding {
public:
    explicit ConnectivityMonitor(
        std::unique_ptr<NetworkPathMonitor> monitor = makeSystemNetworkPathMonitor());
    bool isOnline() const override { return state_->online.load(); }

private:
    struct State {
        std::atomic<bool> online{true};
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::unique_ptr<NetworkPathMonitor> monitor_;
};

}  // namespace zeto
