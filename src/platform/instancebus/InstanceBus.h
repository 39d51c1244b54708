#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace zeto {

// The desktop-wide notice a second launch sends to the running instance.
class InstanceBus {
public:
    virtual ~InstanceBus() = default;
    // Delivers the notice to every listener; returns once the bus has taken it.
    virtual bool post() = 0;
    // Calls `handler` on the main thread for every notice; false when the bus cannot be reached.
    virtual bool observe(std::function<void()> handler) = 0;
};

// A broadcast over the D-Bus session bus named `notificationName` ("<interface>.<member>").
std::unique_ptr<InstanceBus> makeSessionInstanceBus(const QString& notificationName);

}  // namespace zeto
