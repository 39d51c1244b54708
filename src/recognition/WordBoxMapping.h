#pragma once
#include <QRectF>

// How every recogniser places a word box on the screen.
namespace zeto {

// A box normalised to the image (origin bottom-left, 0...1) mapped into the capture's rectangle.
QRectF mapNormalizedBox(const QRectF& normalized, const QRectF& captureRect);

// A pixel box with a top-left origin in an image of `width` x `height` pixels, mapped into the
// capture's rectangle; the zero rectangle when the image has no size.
QRectF mapPixelBox(const QRectF& pixels, double width, double height, const QRectF& captureRect);

}  // namespace zeto
