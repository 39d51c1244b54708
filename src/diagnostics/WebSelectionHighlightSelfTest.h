#pragma once
#include <QRectF>
#include <QString>

// The selection-highlight checks of the self-test: coordinates, aligner, walk, the live
// highlighter, scrolling during a walk, and the route rule.
namespace zeto::WebSelectionHighlightSelfTest {

bool report(bool ok, const QString& label);
bool rectsMatch(const QRectF& a, const QRectF& b);

bool checkCoordinates();
bool checkWordAligner();
bool checkWalk();
bool checkHighlighter();
bool checkScrollDuringWalk();
bool checkRoute();

}  // namespace zeto::WebSelectionHighlightSelfTest
