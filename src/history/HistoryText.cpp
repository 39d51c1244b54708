/*
 * Counts words and characters and shortens texts for the history. Lengths are in grapheme
 * clusters, what a reader sees as one character, while cuts are made at UTF-16 offsets;
 * graphemeBounds links the two. Snippets, previews and rereadable texts all rely on truncateAtWord
 * when a text is too long, and previews are built from one snippet per line.
 */
#include "history/HistoryText.h"

#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace zeto {
namespace {

bool isWordScalar(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            return true;
        default:
            return false;
    }
}

// The UTF-16 offsets where grapheme clusters begin, plus the end of the text.
QList<qsizetype> graphemeBounds(const QString& text) {
    QList<qsizetype> bounds{0};
    if (text.isEmpty())
        return bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 once there is no further boundary.
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        bounds.append(at);
    // The end has to be the last bound, since n characters are described by n + 1 bounds. An empty
    // text has the single bound 0 and so counts 0 characters.
    if (bounds.last() != text.size())
        bounds.append(text.size());
    return bounds;
}

// A character is white space when its first scalar is.
bool startsWithSpace(const QString& text, qsizetype at) {
    if (at >= text.size())
        return false;
    const char32_t c = QStringView(text).mid(at).toUcs4().value(0);
    return QChar::isSpace(c);
}

bool isTrimmed(QStringView character) {
    static const QString trimSet = QStringLiteral(u",.:;-\u2013\u05BE \n\t");
    // Only a cluster of one UTF-16 unit can match, so a comma carrying a combining mark is kept.
    return character.size() == 1 && trimSet.contains(character.front());
}

QString trimSeparators(const QString& text) {
    const QList<qsizetype> bounds = graphemeBounds(text);
    qsizetype first = 0;
    qsizetype last = bounds.size() - 1;  // index of the end bound
    // Both loops stop where they meet, so a text made only of separators becomes empty.
    while (first < last &&
           isTrimmed(QStringView(text).mid(bounds[first], bounds[first + 1] - bounds[first])))
        ++first;
    while (last > first &&
           isTrimmed(QStringView(text).mid(bounds[last - 1], bounds[last] - bounds[last - 1])))
        --last;
    return text.mid(bounds[first], bounds[last] - bounds[first]);
}

}  // namespace

qint64 countWords(const QString& text) {
    qint64 words = 0;
    bool inWord = false;
    for (char32_t c : QStringView(text).toUcs4()) {
        const bool word = isWordScalar(c);
        // A word starts where a letter, mark or number follows something else. An apostrophe or
        // hyphen therefore splits: "don't" counts as two.
        if (word && !inWord)
            ++words;
        inWord = word;
    }
    return words;
}

qsizetype characterCount(const QString& text) {
    return graphemeBounds(text).size() - 1;
}

QString truncateAtWord(const QString& text, qsizetype maxLength) {
    const QList<qsizetype> bounds = graphemeBounds(text);
    // The bound at index maxLength is where the first character that no longer fits begins. The
    // clamp turns a negative limit into 0 and an overlong one into the whole text.
    const qsizetype cut = bounds[std::clamp<qsizetype>(maxLength, 0, bounds.size() - 1)];
    const QString head = text.left(cut);
    QString candidate;
    // The cut already falls at the end of a word. "hello big world" cut at 9 keeps "hello big"; at
    // 8 it would split "big", so the search below goes back to the space and leaves "hello".
    if (cut >= text.size() || startsWithSpace(text, cut)) {
        candidate = head;
    } else {
        qsizetype space = -1;
        const QList<qsizetype> headBounds = graphemeBounds(head);
        // Starts at the last character, as the final bound is the end of the text and not a
        // character.
        for (qsizetype i = headBounds.size() - 2; i >= 0; --i) {
            if (startsWithSpace(head, headBounds[i])) {
                space = headBounds[i];
                break;
            }
        }
        // One word longer than the limit is cut inside, which is better than returning nothing.
        if (space < 0)
            return head;
        candidate = head.left(space);
    }
    return trimSeparators(candidate);
}

QString historySnippet(const QString& text, qsizetype limit) {
    QStringList pieces;
    QString piece;
    for (char32_t c : QStringView(text).toUcs4()) {
        if (QChar::isSpace(c)) {
            // Each stretch of white space, line breaks included, ends one piece, and the join
            // below puts a single space in its place.
            if (!piece.isEmpty())
                pieces.append(std::exchange(piece, QString()));
        } else {
            piece.append(QString::fromUcs4(&c, 1));
        }
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    const QString joined = pieces.join(QLatin1Char(' '));
    // The ellipsis comes on top of the limit, so a shortened snippet can be one character longer
    // than it.
    if (characterCount(joined) > limit)
        return truncateAtWord(joined, limit) + QChar(0x2026);
    return joined;
}

QStringList historyPreviewParagraphs(const QString& snippet, const QString& whole,
                                     qsizetype limit) {
    QStringList paragraphs;
    // All paragraphs share one budget: with a limit of 10, a first line of 6 characters leaves 4
    // for the next.
    qsizetype left = limit;
    for (const QString& line : whole.split(QLatin1Char('\n'))) {
        if (left <= 0)
            break;
        const QString paragraph = historySnippet(line, left);
        if (paragraph.isEmpty())
            continue;
        paragraphs.append(paragraph);
        left -= characterCount(paragraph);
    }
    // With fewer than two paragraphs there is no structure to show, so the given snippet is used.
    if (paragraphs.size() < 2)
        return {snippet};
    return paragraphs;
}

QString rereadableText(const QString& text, qsizetype limit) {
    const QList<uint> scalars = QStringView(text).toUcs4();
    qsizetype begin = 0;
    qsizetype end = scalars.size();
    while (begin < end && QChar::isSpace(scalars[begin])) ++begin;
    while (end > begin && QChar::isSpace(scalars[end - 1])) --end;
    // Only the ends are trimmed; line breaks inside the text survive, unlike in historySnippet.
    // The cast is needed because toUcs4 yields uint and fromUcs4 takes char32_t.
    const QString trimmed = QString::fromUcs4(
        reinterpret_cast<const char32_t*>(scalars.constData()) + begin, end - begin);
    if (characterCount(trimmed) > limit)
        return truncateAtWord(trimmed, limit);
    return trimmed;
}

}  // namespace zeto
