/*
 * Finds and starts the desktop's accessibility settings: open() takes the first installed program
 * that command() finds among pages() and runs it with its listed arguments.
 */
#include "permissions/DesktopSettings.h"

#include <QProcess>
#include <QStandardPaths>

#include "platform/log/Log.h"

namespace zeto::DesktopSettings {

QList<Command> pages(PermissionKind kind) {
    if (kind != PermissionKind::accessibility)
        return {};
    return {
        {QStringLiteral("gnome-control-center"), {QStringLiteral("universal-access")}},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_access")}},
        {QStringLiteral("xfce4-accessibility-settings"), {}},
        {QStringLiteral("mate-at-properties"), {}},
    };
}

std::optional<Command> command(PermissionKind kind) {
    for (const Command& candidate : pages(kind)) {
        const QString path = QStandardPaths::findExecutable(candidate.program);
        // Returns the full path in place of the bare name, so open() starts the very file found
        // here.
        if (!path.isEmpty())
            return Command{path, candidate.arguments};
    }
    return std::nullopt;
}

bool open(PermissionKind kind) {
    const std::optional<Command> found = command(kind);
    if (!found)
        return false;
    // Detached, so the settings program keeps running if this app quits.
    if (!QProcess::startDetached(found->program, found->arguments)) {
        qCWarning(log::app(), "Could not start the desktop's settings: %s",
                  qUtf8Printable(found->program));
        return false;
    }
    return true;
}

}  // namespace zeto::DesktopSettings
