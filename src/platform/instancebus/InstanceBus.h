#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace zeto {

// What a second launch hands to the running instance: the notice that it was started again (the
// reopen), or an address (a document, the browser's sign-in callback).
class InstanceBus {
public:
    virtual ~InstanceBus() = default;
    // Tells the running instance; true once it has taken the notice.
    virtual bool post() = 0;
    // Calls `handler` on the main thread for every notice; false when the bus cannot be reached.
    virtual bool observe(std::function<void()> handler) = 0;

    // Hands the URL a second launch was started with to the running instance; true once it has
    // taken it.
    virtual bool postURL(const QString& url) = 0;
    // Calls `handler` on the main thread with every URL handed over.
    virtual bool observeURLs(std::function<void(const QString& url)> handler) = 0;
};

// Over the D-Bus session bus, as method calls to the running instance's own name: no other
// client of the bus sees what is handed over, and only a caller of this user is heard.
// `notificationName` ("<interface>.<member>") names the notice's method; "openURL" of the same
// interface takes URLs. The name belongs to `lockPath`: one session bus can carry instances of
// several data folders, and a second launch speaks only to the one holding its lock.
std::unique_ptr<InstanceBus> makeSessionInstanceBus(const QString& notificationName,
                                                    const QString& lockPath);

}  // namespace zeto
