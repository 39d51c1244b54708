#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

#include "reading/RecognizedText.h"

// Reading the tab-separated output of the tesseract program.
namespace zeto {

// One strip's output and the row of the whole image at which the strip starts.
struct StripTSV {
    QString tsv;
    int originRow = 0;
};

// The height of the middle confident word (the upper middle for an even count); none without one.
std::optional<double> medianConfidentGlyphHeight(const QString& tsv);

// The strips' outputs as one output of the whole image: one header, tops moved by each strip's
// origin, and blocks numbered apart per strip so that no two strips share a line.
QString mergeStripTSV(const QList<StripTSV>& parts);

// Like mergeStripTSV for pieces that also start at a column: their left edges move too.
// A piece that `continuesPrevious` was cut from the one before it at an ordinary gap between
// lines: its first paragraph's lines are taken as lines of that one's last paragraph. A piece
// `onPreviousLine` was cut from the line before it at a gap between words: its words are taken
// as that line's next words, and its own block, paragraph and line rows are left out.
struct PieceTSV {
    QString tsv;
    int originRow = 0;
    int originColumn = 0;
    bool continuesPrevious = false;
    bool onPreviousLine = false;
};
QString mergePieceTSV(const QList<PieceTSV>& parts);

// The confident words in output order, a space between words of one line and a line feed
// between lines, each with its box in the capture's rectangle (none when the image has no size).
// Lines of one paragraph that its layout wrapped (the next line's first word would not have
// fitted at the line's end) run on with a space, as the PDF's do.
RecognizedText assembleRecognizedText(const QString& tsv, double imageWidth, double imageHeight,
                                      const QRectF& captureRect);

// Without the direction marks, embeddings, overrides and isolates.
QString stripBidiControls(const QString& text);

// Whether a word read holds a letter of the Hebrew alphabet; a Latin letter (any letter before
// the Hebrew block).
bool hasHebrewLetter(const QString& text);
bool hasLatinLetter(const QString& text);

}  // namespace zeto
