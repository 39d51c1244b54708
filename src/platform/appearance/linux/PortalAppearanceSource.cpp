/*
 * Follows the desktop's appearance through the settings portal on the session bus. The constructor
 * subscribes to SettingChanged and sends three reads that do not block; replies and signals both
 * go through take(), which lets applied() work out the next state and emits changed() when it
 * differs. Until a reply arrives, current() returns the defaults. makeSystemAppearanceSource uses
 * a fixed source instead when the environment holds a valid override.
 */
#include "platform/appearance/linux/PortalAppearanceSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/appearance/fake/FixedAppearanceSource.h"
#include "platform/log/Log.h"

namespace zeto::appearance {
namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");

// Portal values may arrive wrapped in one or two variants.
QVariant unwrapped(QVariant value) {
    // The loop strips as many layers as there are, so a plain value passes through untouched.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}
}  // namespace

PortalAppearanceSource::PortalAppearanceSource() {
    // Without a session bus the source keeps the default state for good; nothing here tries again.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the reads are sent, so a setting that changes while they are under way is
    // still noticed.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    ask(kAppearance, QStringLiteral("color-scheme"));
    ask(kAppearance, QStringLiteral("contrast"));
    ask(kGnomeInterface, QStringLiteral("enable-animations"));
}

void PortalAppearanceSource::ask(const QString& nameSpace, const QString& key) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << nameSpace << key;
    // The watcher is a child of this object, so destroying the source also drops calls still
    // waiting. Each read gives up after 2000 ms.
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, nameSpace, key] {
        // Deleted later because this runs inside the watcher's own signal, and the reply is still
        // read from it below.
        watcher->deleteLater();
        QDBusPendingReply<QDBusVariant> reply = *watcher;
        // A desktop may lack one of the settings; its field then keeps the value it had.
        if (reply.isError()) {
            qCDebug(log::app(), "appearance portal: %s %s unanswered (%s)", qPrintable(nameSpace),
                    qPrintable(key), qPrintable(reply.error().name()));
            return;
        }
        take(nameSpace, key, reply.value().variant());
    });
}

void PortalAppearanceSource::onSettingChanged(const QString& nameSpace, const QString& key,
                                              const QDBusVariant& value) {
    take(nameSpace, key, value.variant());
}

void PortalAppearanceSource::take(const QString& nameSpace, const QString& key,
                                  const QVariant& value) {
    const AppearanceState next = applied(state_, nameSpace, key, value);
    // Several reads and signals can bring the same value, so listeners hear only of real
    // differences.
    if (next == state_)
        return;
    state_ = next;
    emit changed();
}

AppearanceState PortalAppearanceSource::applied(AppearanceState state, const QString& nameSpace,
                                                const QString& key, const QVariant& raw) {
    const QVariant value = unwrapped(raw);
    if (nameSpace == kAppearance && key == QLatin1String("color-scheme")) {
        // 1 prefers dark; 0 (no preference) and 2 (prefers light) are light.
        state.scheme = value.toUInt() == 1 ? ColorScheme::dark : ColorScheme::light;
    } else if (nameSpace == kAppearance && key == QLatin1String("contrast")) {
        // Any value but 1, including one that does not convert to a number, means standard
        // contrast.
        state.increasedContrast = value.toUInt() == 1;
    } else if (nameSpace == kGnomeInterface && key == QLatin1String("enable-animations")) {
        // The setting has the opposite sense: animations enabled means motion is not reduced.
        state.reduceMotion = !value.toBool();
    }
    return state;
}

std::unique_ptr<AppearanceSource> makeSystemAppearanceSource() {
    const QString text = qEnvironmentVariable(kOverrideVariable);
    if (!text.isEmpty()) {
        // Text that does not parse is logged and then ignored, so a mistyped override leaves the
        // desktop in charge.
        if (const auto state = parseOverride(text))
            return std::make_unique<FixedAppearanceSource>(*state);
        qCWarning(log::app(), "%s=%s is not an appearance; using the desktop's", kOverrideVariable,
                  qPrintable(text));
    }
    return std::make_unique<PortalAppearanceSource>();
}

}  // namespace zeto::appearance
