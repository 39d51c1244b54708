#pragma once
#include <QList>
#include <QRectF>
#include <QString>

#include "reading/Word.h"

// The sections of --selftest that walk the recognised sample through a screen read, and the
// coordinate conversions a region read makes.
namespace zeto {

// The recognised lines with their script (prints only).
void runRecognizedTextSection(const QString& text);
// Every word with its range and box (prints only).
void runWordMapSection(const QList<Word>& words);
// The speech runs the text is cut into, with their voices (prints only).
void runBilingualRunsSection(const QString& text);
// A widened spoken range mapped back to its word (prints only).
void runBoundaryMappingSection(const QList<Word>& words);
// Every word boundary of every run maps back to the recognised word, in order.
bool runHighlightSequenceSection(const QString& text, const QList<Word>& words);

// Round trip between global and top-left capture space, and a normalised box placed on screen.
bool runCoordinateMathSection();
// "(x, y, w×h)" with no decimals.
QString formatRect(const QRectF& rect);
// Each component strictly nearer than the tolerance.
bool rectsNearlyEqual(const QRectF& a, const QRectF& b, double tolerance);

}  // namespace zeto
