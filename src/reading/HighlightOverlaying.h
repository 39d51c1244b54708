#pragma once
#include <QColor>
#include <QList>
#include <QRectF>

#include "platform/screen/ScreenCoordinates.h"

namespace zeto {

// What the reading session needs of the on-screen highlight window (drawn above it in the
// layering, so the session sees only this seam). Rectangles are global coordinates.
class HighlightOverlaying {
public:
    virtual ~HighlightOverlaying() = default;
    virtual void present(const screen::Screen& screen) = 0;
    // An invalid ring colour draws the word box without a border.
    virtual void moveHighlight(const QRectF& word, const QList<QRectF>& sentence,
                               const QColor& sentenceColor, const QColor& wordColor,
                               const QColor& wordRingColor) = 0;
    // Boxes gone, window stays.
    virtual void clearBoxes() = 0;
    // Boxes gone, window hidden.
    virtual void hide() = 0;
};

}  // namespace zeto
