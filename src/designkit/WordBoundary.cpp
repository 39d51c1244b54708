/*
 * Splits a text at white space and joins its leading words into ever shorter texts that a narrow
 * label can try in turn. paragraphCandidates flattens its paragraphs into one text, has
 * wordBoundaryCandidates shorten it, and then turns the spaces at the recorded word counts into
 * line breaks.
 */
#include "designkit/WordBoundary.h"

#include <QChar>
#include <algorithm>

namespace zeto {
namespace {

bool isTrimmed(QChar c) {
    switch (c.unicode()) {
        case 0x002C:
        case 0x002E:
        case 0x003A:
        case 0x003B:
        case 0x002D:
        case 0x2013:
        case 0x05BE:
        case 0x0020:
            return true;
        default:
            return false;
    }
}

// Unicode White_Space, as code points (QChar::isSpace misses none of these in the BMP).
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

QStringList words(const QString& text) {
    QStringList result;
    QString current;
    // Going by code point keeps a surrogate pair together, so an emoji is appended whole.
    for (char32_t c : text.toUcs4()) {
        if (isWhiteSpace(c)) {
            if (!current.isEmpty())
                result.append(current);
            current.clear();
        } else {
            current.append(QString::fromUcs4(&c, 1));
        }
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

}  // namespace

QStringList wordBoundaryCandidates(const QString& text, int wordLimit) {
    const QStringList all = words(text);
    const qsizetype n = all.size();
    // A text of fewer than two words cannot be shortened by words, so it comes back with its own
    // spacing.
    if (n < 2 || wordLimit <= 0)
        return {text};
    QStringList result;
    if (wordLimit >= n)
        result.append(text);
    // The shortened runs stop before the last word. "one two three" without a limit gives itself,
    // "one two…" and "one…"; a limit of 2 gives the last two.
    const qsizetype first = std::min<qsizetype>(wordLimit, n - 1);
    for (qsizetype k = first; k >= 1; --k) {
        QString joined = all.mid(0, k).join(QLatin1Char(' '));
        // Trimming keeps the ellipsis off punctuation: "one, two" cut to one word gives "one…".
        qsizetype start = 0, end = joined.size();
        while (start < end && isTrimmed(joined[start])) ++start;
        while (end > start && isTrimmed(joined[end - 1])) --end;
        result.append(joined.mid(start, end - start) + QChar(0x2026));
    }
    return result;
}

QStringList paragraphCandidates(const QStringList& paragraphs) {
    QList<qsizetype> ends;  // the number of words up to the end of each paragraph
    QStringList all;
    for (const QString& paragraph : paragraphs) {
        const QStringList some = words(paragraph);
        if (some.isEmpty())
            continue;
        all.append(some);
        ends.append(all.size());
    }
    QStringList result;
    for (QString candidate : wordBoundaryCandidates(all.join(QLatin1Char(' ')))) {
        // Candidates keep their words whole, so the n-th space still follows the n-th word.
        qsizetype word = 0;
        for (qsizetype i = 0; i < candidate.size(); ++i) {
            if (candidate[i] != QLatin1Char(' '))
                continue;
            ++word;
            // Paragraphs "a b" and "c d" record 2 and 4, so the second space becomes the break.
            if (ends.contains(word))
                candidate[i] = QLatin1Char('\n');
        }
        result.append(candidate);
    }
    return result;
}

}  // namespace zeto
