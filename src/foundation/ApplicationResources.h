#pragma once
#include <QString>
#include <optional>

namespace zeto {

// The first existing folder `name` of the application's resources: "Resources/<name>" beside the
// executable (a build), "../share/zetoreader/<name>" from it (an installation), "Resources/<name>"
// in the working directory, "../../../Resources/<name>" from the executable's real folder, then
// "zetoreader/<name>" in the XDG data folders.
std::optional<QString> applicationResourceDirectory(const QString& name);

}  // namespace zeto
