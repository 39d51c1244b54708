#pragma once
#include <QString>

#include "designkit/ZRStatus.h"

namespace zeto {

// The one-line message under a page: its kind and its already localised text (empty: none).
struct SetupStatus {
    ZRStatusKind kind = ZRStatusKind::idle;
    QString text;
    bool operator==(const SetupStatus&) const = default;
};

}  // namespace zeto
