#pragma once
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <functional>

#include "platform/instancebus/InstanceBus.h"

namespace zeto {

// The running instance owns a name of its own on the bus and answers method calls to it; a second
// launch calls that name. Tests hand in a connection of their own.
class DBusInstanceBus : public QDBusVirtualObject, public InstanceBus {
    Q_OBJECT
public:
    DBusInstanceBus(const QString& notificationName, const QString& lockPath,
                    const QDBusConnection& bus = QDBusConnection::sessionBus());
    ~DBusInstanceBus() override;

    bool post() override;
    bool observe(std::function<void()> handler) override;
    bool postURL(const QString& url) override;
    bool observeURLs(std::function<void(const QString& url)> handler) override;

    // The running instance's name (the interface, then an element of the lock file's own) and the
    // path of its object (of the lock file's own, so several can share one connection).
    QString serviceName() const { return service_; }
    QString objectPath() const { return path_; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    bool serve();
    bool call(const QString& member, const QVariantList& arguments);
    // Answers `message` once the bus has told whose process sent it.
    void answerIfSameUser(const QDBusMessage& message, const QDBusConnection& connection);
    void deliver(const QDBusMessage& message);

    QDBusConnection bus_;
    QString service_;
    QString path_;
    QString interface_;
    QString member_;
    bool serving_ = false;
    std::function<void()> handler_;
    std::function<void(const QString&)> urlHandler_;
};

}  // namespace zeto
