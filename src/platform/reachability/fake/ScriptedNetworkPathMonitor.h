#pragma once
#include <functional>
#include <memory>

#include "platform/reachability/NetworkPathMonitor.h"

namespace zeto {

// Reports what the test tells it; `report` may be called from any thread.
class ScriptedNetworkPathMonitor : public NetworkPathMonitor {
public:
    struct Channel {
        std::function<void(NetworkPathStatus)> onUpdate;
    };
    ScriptedNetworkPathMonitor() : channel_(std::make_shared<Channel>()) {}
    void start(std::function<void(NetworkPathStatus)> onUpdate) override {
        channel_->onUpdate = std::move(onUpdate);
    }
    // Kept by the test after the monitor is handed over.
    std::shared_ptr<Channel> channel() const { return channel_; }

private:
    std::shared_ptr<Channel> channel_;
};

}  // namespace zeto
