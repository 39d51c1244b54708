#include "platform/instancebus/linux/DBusInstanceBus.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>

#include "platform/log/Log.h"

namespace zeto {
namespace {
const QString urlMember = QStringLiteral("openURL");

// An object path of the lock file's own: its name is not for the bus's other clients to read.
QString objectPathFor(const QString& lockPath) {
    const QByteArray digest =
        QCryptographicHash::hash(lockPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("/instance/_") + QString::fromLatin1(digest);
}
}  // namespace

DBusInstanceBus::DBusInstanceBus(const QString& notificationName, const QString& lockPath)
    : objectPath_(objectPathFor(lockPath)) {
    const qsizetype dot = notificationName.lastIndexOf(QLatin1Char('.'));
    interface_ = notificationName.left(dot);
    member_ = notificationName.mid(dot + 1);
}

bool DBusInstanceBus::send(const QString& member, const QVariantList& arguments) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath_, interface_, member);
    signal.setArguments(arguments);
    if (!bus.send(signal))
        return false;
    // A round trip to the bus daemon: once it answers, it has routed the signal sent before it,
    // so the process may exit right away.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    bus.call(ping, QDBus::Block, 2000);
    return true;
}

bool DBusInstanceBus::post() {
    return send(member_, {});
}

bool DBusInstanceBus::postURL(const QString& url) {
    return send(urlMember, {url});
}

bool DBusInstanceBus::observe(std::function<void()> handler) {
    handler_ = std::move(handler);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(log::app(), "Instance bus: no session bus; a second launch cannot reach us.");
        return false;
    }
    if (!bus.connect(QString(), objectPath_, interface_, member_, this, SLOT(received())))
        return false;
    qCInfo(log::app(), "Instance bus: listening for a second launch.");
    return true;
}

bool DBusInstanceBus::observeURLs(std::function<void(const QString& url)> handler) {
    urlHandler_ = std::move(handler);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // The session bus admits only this user's processes; what a URL may do is decided by its
    // receiver (a sign-in takes only the callback it is waiting for).
    if (!bus.connect(QString(), objectPath_, interface_, urlMember, this,
                     SLOT(receivedURL(QString))))
        return false;
    qCInfo(log::app(), "Instance bus: listening for addresses from a second launch.");
    return true;
}

void DBusInstanceBus::received() {
    if (handler_)
        handler_();
}

void DBusInstanceBus::receivedURL(const QString& url) {
    if (urlHandler_)
        urlHandler_(url);
}

std::unique_ptr<InstanceBus> makeSessionInstanceBus(const QString& notificationName,
                                                    const QString& lockPath) {
    return std::make_unique<DBusInstanceBus>(notificationName, lockPath);
}

}  // namespace zeto
