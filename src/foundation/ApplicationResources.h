#pragma once
#include <QString>
#include <optional>

namespace zeto {

// The first existing folder `name` of the application's resources: "Resources/<name>" beside the
// executable, then "Resources/<name>" in the working directory, then "../../../Resources/<name>"
// from the executable's real folder.
std::optional<QString> applicationResourceDirectory(const QString& name);

}  // namespace zeto
