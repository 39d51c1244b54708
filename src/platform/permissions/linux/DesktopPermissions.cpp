/*
 * Reads and sets the desktop's accessibility switch through D-Bus property calls on the session
 * bus. The query and the prompt build their message the same way, differing in method and
 * arguments, and both block the calling thread until a reply or the time-out. Nothing is cached,
 * so each query asks the bus again and sees a switch made meanwhile.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include "platform/log/Log.h"
#include "platform/permissions/Permissions.h"

namespace zeto::permissions {
namespace {

const QString kBusService = QStringLiteral("org.a11y.Bus");
const QString kBusPath = QStringLiteral("/org/a11y/bus");
const QString kStatusInterface = QStringLiteral("org.a11y.Status");
const QString kEnabled = QStringLiteral("IsEnabled");
constexpr int kCallTimeoutMs = 1000;

// Only builds the message; the caller appends the arguments in the order the method expects
// (interface, property, then the value for Set) and sends it.
QDBusMessage propertiesCall(const QString& method) {
    return QDBusMessage::createMethodCall(
        kBusService, kBusPath, QStringLiteral("org.freedesktop.DBus.Properties"), method);
}

class DesktopPermissions final : public Permissions {
public:
    // An X server lets every client read the screen.
    bool isScreenRecordingGranted() override { return true; }

    bool isAccessibilityTrusted() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return false;
        QDBusMessage call = propertiesCall(QStringLiteral("Get"));
        call << kStatusInterface << kEnabled;
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        // A time-out arrives as an error message, so a desktop that does not answer counts as not
        // trusted.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        // Get returns its value wrapped in a D-Bus variant, which has to be unpacked before the
        // boolean can be read.
        return reply.arguments().first().value<QDBusVariant>().variant().toBool();
    }

    void requestAccessibility() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            qCWarning(log::app(), "Accessibility: no session bus to switch the bus on.");
            return;
        }
        QDBusMessage call = propertiesCall(QStringLiteral("Set"));
        // Set takes a variant as its third argument; a bare `true` would be sent as a plain
        // boolean and not match that signature.
        call << kStatusInterface << kEnabled << QVariant::fromValue(QDBusVariant(true));
        const QDBusMessage reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage)
            qCWarning(log::app(), "Accessibility: the bus could not be switched on: %s",
                      qUtf8Printable(reply.errorMessage()));
        else
            qCInfo(log::app(), "Accessibility: asked the desktop to switch the bus on.");
    }
};

}  // namespace

std::shared_ptr<Permissions> makeDesktopPermissions() {
    return std::make_shared<DesktopPermissions>();
}

}  // namespace zeto::permissions
