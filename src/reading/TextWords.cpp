/*
 * Splits and counts text by Qt's Unicode boundary rules. Positions and lengths are in UTF-16
 * units, as QString counts them, while the letter and Hebrew tests run on whole code points.
 */
#include "reading/TextWords.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace zeto::textwords {

namespace {
bool hasLetterOrDigit(QStringView s) {
    for (char32_t c : s.toUcs4())
        if (QChar::isLetterOrNumber(c))
            return true;
    return false;
}
}  // namespace

QList<TextRange> wordRanges(const QString& text, qsizetype cap) {
    QList<TextRange> out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    for (qsizetype next = finder.toNextBoundary(); next != -1; next = finder.toNextBoundary()) {
        QStringView piece = QStringView(text).mid(start, next - start);
        // Spaces and punctuation are pieces too and are left out: "Hi, you" gives position 0 with
        // length 2 and position 4 with length 3.
        if (!piece.isEmpty() && hasLetterOrDigit(piece)) {
            out.append(TextRange{int(start), int(next - start)});
            // A cap of zero or less means no cap.
            if (cap > 0 && out.size() >= cap)
                break;
        }
        start = next;
    }
    return out;
}

QList<qsizetype> sentenceStarts(const QString& text) {
    if (text.isEmpty())
        return {};
    QList<qsizetype> starts{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    // The boundary at the very end starts no sentence: "Go. Run." has boundaries at 4 and 8, and
    // the result is 0 and 4.
    for (qsizetype b = finder.toNextBoundary(); b != -1; b = finder.toNextBoundary())
        if (b < text.size())
            starts.append(b);
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

bool containsHebrew(const QString& text) {
    // The Hebrew block, then the Hebrew presentation forms.
    for (char32_t c : text.toUcs4())
        if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F))
            return true;
    return false;
}

// Counts grapheme clusters: an e followed by a combining accent is 1, though its size() is 2.
// Empty text gives 0.
int characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() > 0) ++count;
    return count;
}

}  // namespace zeto::textwords
