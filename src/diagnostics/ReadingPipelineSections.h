#pragma once
#include <QList>
#include <QRectF>
#include <QString>

#include "reading/Word.h"

// The sections of --selftest that walk the recognised sample through a screen read.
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

}  // namespace zeto
