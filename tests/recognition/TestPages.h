#pragma once
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include "recognition/OCRImagePreprocessor.h"

// Pages of text drawn word by word, so that where each word's ink lies is known exactly.
namespace zeto::test {

struct DrawnWord {
    QString text;
    QRect box;  // the word's ink, in image pixels from the top left
};

struct PageLine {
    QStringList words;
    int baseline = 0;
    int start = 0;  // the left edge, or the right edge of a right-to-left line
    bool rightToLeft = false;
};

struct TestPage {
    QImage image;
    QList<DrawnWord> words;  // line by line, each line in reading order
};

// An ink map of `w` x `h` with ink in the rectangles.
InkMap inkMap(int w, int h, const QList<QRect>& boxes);

// Noto Sans with Noto Sans Hebrew at `pixelSize`, black on white.
TestPage renderPage(const QSize& size, int pixelSize, const QList<PageLine>& lines);

// Words of a prose line cycling through `vocabulary` from `first`.
QStringList wordsFrom(const QStringList& vocabulary, int first, int count);
QStringList englishVocabulary();
QStringList hebrewVocabulary();

// Hebrew lines, each with English words or a number among its words, down a page `size` wide.
struct MixedPage {
    TestPage page;
    QStringList english;
    QStringList hebrew;
    QStringList numbers;
};
MixedPage mixedPage(const QSize& size, int pixelSize);

}  // namespace zeto::test
