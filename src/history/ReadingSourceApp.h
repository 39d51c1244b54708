#pragma once
#include <QString>
#include <optional>

namespace zeto {

// The application whose text was read.
struct ReadingSourceApp {
    QString name;
    std::optional<QString> bundleID;
    bool operator==(const ReadingSourceApp&) const = default;
};

}  // namespace zeto
