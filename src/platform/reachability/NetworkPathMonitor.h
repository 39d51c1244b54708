#pragma once
#include <functional>
#include <memory>

namespace zeto {

// What the desktop knows of the way to the network.
enum class NetworkPathStatus { satisfied, unsatisfied };

// Reports every change of the network path from the moment it starts.
class NetworkPathMonitor {
public:
    virtual ~NetworkPathMonitor() = default;
    // `onUpdate` may be called on any thread; an unknown state is not reported.
    virtual void start(std::function<void(NetworkPathStatus)> onUpdate) = 0;
};

// The desktop's reachability service; reports nothing when none answers.
std::unique_ptr<NetworkPathMonitor> makeSystemNetworkPathMonitor();

}  // namespace zeto
