#pragma once
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QString>
#include <optional>

#include "platform/x11/FrontApplication.h"

namespace zeto::x11 {

// What a desktop entry (a ".desktop" file under an applications folder) tells of an application.
struct DesktopEntry {
    QString id;    // the file's path under its applications folder, "/" as "-", without ".desktop"
    QString name;  // Name in the user's locale, else Name
    QString icon;  // Icon: a theme name or an absolute path
    QString startupWMClass;
    bool operator==(const DesktopEntry&) const = default;
};

// Identifiers that may be used to look an entry up: a stored or window-given identifier can
// never name a path outside the applications folders.
bool isSafeApplicationID(const QString& id);

// The desktop entries of XDG_DATA_HOME and XDG_DATA_DIRS (earlier folders win), read again
// whenever one of those folders changed. Thread-safe.
class DesktopEntries {
public:
    static DesktopEntries& shared();

    std::optional<DesktopEntry> entryForID(const QString& id);
    // The window's own hint, else the entry whose StartupWMClass is the window's class or
    // instance, else the entry named after the class or instance.
    std::optional<DesktopEntry> entryForWindow(const FrontWindow& window);
    // For an identifier that may be an entry id or a WM_CLASS.
    std::optional<DesktopEntry> entryForApplicationID(const QString& id);

    // Parses one file; none when it is no application entry.
    static std::optional<DesktopEntry> parse(const QByteArray& content, const QString& id,
                                             const QString& locale);

private:
    void refreshLocked();
    QMutex mutex_;
    QHash<QString, QDateTime> folders_;  // applications folder -> its modification time
    QHash<QString, DesktopEntry> byID_;
    QHash<QString, QString> byWMClass_;  // lower-cased StartupWMClass -> id
};

// The icon of the application with a stored identifier, through its desktop entry; a null icon
// when the identifier is unsafe or no entry or icon is found.
QIcon applicationIcon(const QString& applicationID);

}  // namespace zeto::x11
