/*
 * Turns window-list dictionaries into OnScreenWindow values and searches them for the desktop's
 * settings window or for another application's window. Parsing insists on a process id and
 * complete bounds but fills in defaults for the rest. Both searches stop at the first match, so
 * the front-to-back order has to survive parsing.
 */
#include "permissions/OnScreenWindow.h"

#include "platform/x11/WindowList.h"

namespace zeto {
namespace {

namespace keys = x11::WindowListKeys;

// Treats a missing key like a value that is not a number, so a returned 0 is a real 0 and never a
// failed conversion.
std::optional<double> number(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    bool ok = false;
    const double n = value.toDouble(&ok);
    if (!value.isValid() || !ok)
        return std::nullopt;
    return n;
}

}  // namespace

std::optional<OnScreenWindow> OnScreenWindow::parse(const QVariantMap& entry) {
    bool ok = false;
    const QVariant pid = entry.value(QString::fromLatin1(keys::ownerPID));
    const qlonglong pidValue = pid.toLongLong(&ok);
    if (!pid.isValid() || !ok)
        return std::nullopt;
    const QVariant boundsValue = entry.value(QString::fromLatin1(keys::bounds));
    if (boundsValue.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap b = boundsValue.toMap();
    const auto x = number(b, QStringLiteral("X")), y = number(b, QStringLiteral("Y"));
    const auto w = number(b, QStringLiteral("Width")), h = number(b, QStringLiteral("Height"));
    // One unreadable side discards the whole entry, since a partly known rectangle could not be
    // compared or placed.
    if (!x || !y || !w || !h)
        return std::nullopt;

    OnScreenWindow window;
    window.ownerPID = static_cast<std::int32_t>(pidValue);
    window.ownerName = entry.value(QString::fromLatin1(keys::ownerName)).toString();
    // A missing layer counts as 0 and a missing alpha as opaque, so an entry with neither can
    // still qualify in the searches below.
    window.layer = static_cast<int>(number(entry, QString::fromLatin1(keys::layer)).value_or(0));
    window.alpha = number(entry, QString::fromLatin1(keys::alpha)).value_or(1.0);
    window.bounds = QRectF(*x, *y, *w, *h);
    window.hasTitle = !entry.value(QString::fromLatin1(keys::name)).toString().isEmpty();
    return window;
}

QList<OnScreenWindow> OnScreenWindow::parseAll(const QList<QVariantMap>& entries) {
    QList<OnScreenWindow> windows;
    // Skips entries that do not parse and keeps the others in their order, on which
    // settingsWindow() depends.
    for (const QVariantMap& entry : entries)
        if (auto window = parse(entry))
            windows.append(*window);
    return windows;
}

std::optional<QRectF> OnScreenWindow::settingsWindow(const QList<OnScreenWindow>& windows,
                                                     const QSet<std::int32_t>& settingsPIDs) {
    for (const OnScreenWindow& w : windows) {
        const bool owned =
            settingsPIDs.contains(w.ownerPID) || settingsOwnerNames().contains(w.ownerName);
        // A window that fails a test does not end the search. With a 300 × 200 dialog in front of
        // a 900 × 600 main window, the dialog is passed over and the main window's bounds are
        // returned.
        if (owned && w.layer == 0 && w.alpha > 0.01 && w.bounds.width() >= 320 &&
            w.bounds.height() >= 240)
            return w.bounds;
    }
    return std::nullopt;
}

const QStringList& settingsOwnerNames() {
    // The first two are what the window list of the system the assistant was designed on shows;
    // the others are this desktop's settings programs (GNOME, Plasma's is "System Settings").
    static const QStringList names{QStringLiteral("System Settings"),
                                   QStringLiteral("System Preferences"), QStringLiteral("Settings"),
                                   QStringLiteral("gnome-control-center")};
    return names;
}

const QStringList& ignoredWindowOwners() {
    static const QStringList owners{
        QStringLiteral("Window Server"),  QStringLiteral("WindowServer"),
        QStringLiteral("Dock"),           QStringLiteral("SystemUIServer"),
        QStringLiteral("Control Center"), QStringLiteral("Notification Center"),
        QStringLiteral("Spotlight"),      QStringLiteral("TextInputMenuAgent")};
    return owners;
}

bool hasForeignWindowOnScreen(const QList<OnScreenWindow>& windows, std::int32_t ownPID) {
    // Untitled windows are passed over, so a list without titles gives false.
    for (const OnScreenWindow& w : windows)
        if (w.hasTitle && w.ownerPID != ownPID && w.layer == 0 &&
            !ignoredWindowOwners().contains(w.ownerName))
            return true;
    return false;
}

}  // namespace zeto
