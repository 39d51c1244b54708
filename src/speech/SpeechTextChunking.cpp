/*
 * Cuts text into words, chunks and word ranges while keeping UTF-16 positions that lead back to
 * the source. splitWordsWithRanges reads the text through graphemeBoundaries, and makeChunks uses
 * the same function to count each word's characters before packing. wordRanges works apart from
 * these, with Qt's own word boundaries.
 */
#include "speech/SpeechTextChunking.h"

#include <QTextBoundaryFinder>

namespace zeto {

// A text of n clusters gives n + 1 entries and an empty one gives just 0, so a loop that pairs
// entry i with i + 1 does nothing for it.
QList<int> graphemeBoundaries(const QString& text) {
    QList<int> bounds{0};
    if (text.isEmpty())
        return bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype p = finder.toNextBoundary(); p != -1; p = finder.toNextBoundary())
        bounds << int(p);
    if (bounds.last() != text.size())
        bounds << int(text.size());
    return bounds;
}

namespace {
bool isSeparator(QStringView character) {
    return character == u" " || character == u"\n" || character == u"\t";
}
}  // namespace

QList<SeparatedWord> splitWordsWithRanges(const QString& text) {
    const QList<int> bounds = graphemeBoundaries(text);
    QList<SeparatedWord> words;
    // -1 means no word is open, so separators in a row produce no empty words.
    int start = -1;
    for (int i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]);
        if (isSeparator(character)) {
            if (start >= 0)
                words.push_back({text.mid(start, bounds[i] - start), {start, bounds[i] - start}});
            start = -1;
        } else if (start < 0) {
            start = bounds[i];
        }
    }
    if (start >= 0)
        words.push_back({text.mid(start), {start, int(text.size()) - start}});
    return words;
}

// limit must be at least 1, since the cutting loop moves on by limit clusters each time.
QList<ProxyTTSChunk> makeChunks(const QString& text, int limit) {
    QList<ProxyTTSChunk> chunks;
    QString current;
    int currentCharacters = 0;
    int start = 0;
    int length = 0;
    auto flush = [&] {
        if (current.isEmpty())
            return;
        chunks.push_back({current, {start, length}});
        current.clear();
        currentCharacters = 0;
    };
    for (const SeparatedWord& word : splitWordsWithRanges(text)) {
        const QList<int> bounds = graphemeBoundaries(word.text);
        const int n = int(bounds.size()) - 1;
        // With limit 4, a 10-cluster word gives two finished pieces of 4 and leaves 2 in current,
        // where a next word of 1 cluster still fits: 2 + 1 + 1 = 4.
        if (n > limit) {
            flush();
            int first = 0;  // grapheme index where the rest begins
            while (n - first > limit) {
                const int from = bounds[first];
                const int to = bounds[first + limit];
                chunks.push_back(
                    {word.text.mid(from, to - from), {word.range.location + from, to - from}});
                first += limit;
            }
            const int from = bounds[first];
            current = word.text.mid(from);
            currentCharacters = n - first;
            start = word.range.location + from;
            length = word.range.length - from;
        } else if (current.isEmpty() || currentCharacters + 1 + n <= limit) {
            if (current.isEmpty()) {
                start = word.range.location;
                current = word.text;
                currentCharacters = n;
            } else {
                current += QLatin1Char(' ') + word.text;
                currentCharacters += 1 + n;
            }
            // Measured in the source, not in the joined text: two words of one letter with two
            // spaces between them give a text of 3 units and a range of 4.
            length = word.range.end() - start;
        } else {
            flush();
            current = word.text;
            currentCharacters = n;
            start = word.range.location;
            length = word.range.length;
        }
    }
    flush();
    return chunks;
}

QList<TextRange> wordRanges(const QString& text, int baseOffset) {
    QList<TextRange> ranges;
    if (text.isEmpty())
        return ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    int start = -1;
    // Looks at position 0 before the first move, since a word may begin there.
    for (qsizetype p = 0; p != -1; p = finder.toNextBoundary()) {
        const QTextBoundaryFinder::BoundaryReasons reasons = finder.boundaryReasons();
        // The end is handled before the start, because one boundary can close a word and open the
        // next.
        if ((reasons & QTextBoundaryFinder::EndOfItem) && start >= 0 && p > start) {
            ranges.push_back({baseOffset + start, int(p) - start});
            start = -1;
        }
        if (reasons & QTextBoundaryFinder::StartOfItem)
            start = int(p);
    }
    return ranges;
}

}  // namespace zeto
