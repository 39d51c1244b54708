/*
 * Asks the session bus for the ScreenReaderEnabled property with one blocking call; no bus, an
 * error or an empty answer all count as no screen reader.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "platform/announce/ScreenReader.h"

namespace zeto::announce {

bool isScreenReaderRunning() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("ScreenReaderEnabled");
    // Holds up the calling thread for at most 1000 ms; a timeout arrives as an error message, not
    // a ReplyMessage, and so gives false below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // Get wraps the property's value in a variant, which has to be opened before toBool().
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

}  // namespace zeto::announce
