#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace zeto {

// The desktop-wide notices a second launch sends to the running instance.
class InstanceBus {
public:
    virtual ~InstanceBus() = default;
    // Delivers the notice to every listener; returns once the bus has taken it.
    virtual bool post() = 0;
    // Calls `handler` on the main thread for every notice; false when the bus cannot be reached.
    virtual bool observe(std::function<void()> handler) = 0;

    // Hands the URL a second launch was started with (the browser's sign-in callback) to the
    // running instance; returns once the bus has taken it.
    virtual bool postURL(const QString& url) = 0;
    // Calls `handler` on the main thread with every URL handed over.
    virtual bool observeURLs(std::function<void(const QString& url)> handler) = 0;
};

// Broadcasts over the D-Bus session bus: `notificationName` ("<interface>.<member>") for the
// notice, the member "openURL" of the same interface for URLs. The notices go only to instances
// made with the same `lockPath`: one session bus can carry instances of several data folders,
// and a second launch speaks only to the one holding its lock.
std::unique_ptr<InstanceBus> makeSessionInstanceBus(const QString& notificationName,
                                                    const QString& lockPath);

}  // namespace zeto
