#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "permissions/PermissionKind.h"

namespace zeto {

// The desktop's own settings program at the page of a permission, where one is installed.
namespace DesktopSettings {

struct Command {
    QString program;
    QStringList arguments;
    bool operator==(const Command&) const = default;
};

// The settings programs with a page for the kind (GNOME, Plasma, Xfce, MATE), by name, in the
// order they are tried. Screen capture has no page on X11.
QList<Command> pages(PermissionKind kind);
// The first of them installed, found on PATH; none when there is none.
std::optional<Command> command(PermissionKind kind);
// Starts it detached; false when there is none or it cannot be started.
bool open(PermissionKind kind);

}  // namespace DesktopSettings

}  // namespace zeto
