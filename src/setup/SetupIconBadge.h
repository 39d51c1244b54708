#pragma once
#include <QWidget>

#include "designkit/ZRFeedback.h"
#include "designkit/ZRIconTile.h"

namespace zeto {

// A symbol on a rounded tile in a tone's colours.
inline ZRIconTile* makeSetupIconBadge(const QString& symbol, ZRBadgeTone tone, int side = 36,
                                      QWidget* parent = nullptr) {
    return new ZRIconTile(symbol,
                          {side, ZRShape::rounded(side * 0.28), ZRBadge::fillColor(tone),
                           ZRBadge::textColor(tone), std::nullopt, 0.5},
                          parent);
}

}  // namespace zeto
