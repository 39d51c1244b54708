#include "library/import/TextSectioning.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace zeto {

namespace {

// A code unit that is a character of its own whatever stands beside it: no rule of grapheme
// clusters joins it to a neighbour (Latin-1 but the carriage return, which joins a line feed;
// Hebrew letters and punctuation without points; dashes, quotes and the ellipsis).
bool standsAlone(char16_t c) {
    return (c < 0x100 && c != u'\r') || c == 0x05BE || (c >= 0x05D0 && c <= 0x05F4) ||
           (c >= 0x2010 && c <= 0x2027);
}

}  // namespace

int graphemeCount(const QString& text) {
    if (text.isEmpty())
        return 0;
    // Most documents hold nothing else, and the boundary finder costs far more than a scan.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return standsAlone(c.unicode()); }))
        return int(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

QString leadingCharacters(const QString& text, int count) {
    if (count <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
    }
    return text.left(end);
}

namespace {

// The text cut into consecutive pieces of `size` characters, the last one shorter.
QStringList characterPieces(const QString& text, int size) {
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    int inPiece = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        if (++inPiece == size) {
            pieces.append(text.mid(start, next - start));
            start = next;
            inPiece = 0;
        }
    }
    if (start < text.size())
        pieces.append(text.mid(start));
    return pieces;
}

}  // namespace

QString normalizeExtractedText(const QString& text) {
    // One pass over the text: every kind of line break read as one, runs of spaces and tabs
    // inside a line as one space, those at its ends dropped, and the blank lines between two
    // lines of text as one. The result is never longer than the text.
    QString out(text.size(), Qt::Uninitialized);
    QChar* const begin = out.data();
    QChar* o = begin;
    bool anyLine = false;       // a line of text has been written
    bool inLine = false;        // and the current line is one
    bool pendingBlank = false;  // a blank line came after it
    bool inSpace = false;       // spaces came after the current line's last letter
    const QChar* const end = text.constData() + text.size();
    for (const QChar* p = text.constData(); p != end; ++p) {
        char16_t c = p->unicode();
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && p + 1 != end && p[1] == u'\n')
                ++p;
            if (inLine)
                anyLine = true;
            else if (anyLine)
                pendingBlank = true;
            inLine = false;
            inSpace = false;
            continue;
        }
        if (c == 0)
            continue;
        if (c == 0x00A0)
            c = u' ';
        if (c == u' ' || c == u'\t') {
            inSpace = inLine;
            continue;
        }
        if (!inLine) {
            if (anyLine)
                *o++ = QLatin1Char('\n');
            if (pendingBlank)
                *o++ = QLatin1Char('\n');
            pendingBlank = false;
            inLine = true;
        } else if (inSpace) {
            *o++ = QLatin1Char(' ');
        }
        inSpace = false;
        *o++ = QChar(c);
    }
    out.truncate(o - begin);
    return std::move(out).trimmed();
}

QStringList packSentences(const QString& paragraph, int limit) {
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, paragraph);
    qsizetype start = 0;
    while (true) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        const QString sentence = paragraph.mid(start, next - start).trimmed();
        if (!sentence.isEmpty())
            sentences.append(sentence);
        start = next;
    }
    if (sentences.isEmpty())
        return {paragraph};

    QStringList pieces;
    QString current;
    int currentLength = 0;
    for (const QString& sentence : sentences) {
        const int length = graphemeCount(sentence);
        if (!current.isEmpty() && currentLength + 1 + length <= limit) {
            current += QLatin1Char(' ') + sentence;
            currentLength += 1 + length;
        } else {
            if (!current.isEmpty())
                pieces.append(current);
            current = sentence;
            currentLength = length;
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    return pieces;
}

QStringList packWords(const QString& text, int cap) {
    QStringList chunks;
    QString current;
    int currentLength = 0;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const int n = graphemeCount(word);
        if (n > cap) {
            if (!current.isEmpty())
                chunks.append(current);
            current.clear();
            currentLength = 0;
            chunks.append(characterPieces(word, cap));
        } else if (!current.isEmpty()) {
            if (currentLength + 1 + n > cap) {
                chunks.append(current);
                current = word;
                currentLength = n;
            } else {
                current += QLatin1Char(' ') + word;
                currentLength += 1 + n;
            }
        } else {
            current = word;
            currentLength = n;
        }
    }
    if (!current.isEmpty())
        chunks.append(current);
    if (chunks.isEmpty())
        return {text};
    return chunks;
}

QStringList splitIntoSections(const QString& text, int limit) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (graphemeCount(trimmed) <= limit)
        return {trimmed};

    QStringList pieces;
    for (const QString& raw : trimmed.split(QStringLiteral("\n\n"))) {
        const QString paragraph = raw.trimmed();
        if (paragraph.isEmpty())
            continue;
        if (graphemeCount(paragraph) <= 2 * limit)
            pieces.append(paragraph);
        else
            pieces.append(packSentences(paragraph, limit));
    }

    QStringList sections;
    QString current;
    int currentLength = 0;
    for (const QString& piece : pieces) {
        const int length = graphemeCount(piece);
        if (!current.isEmpty() && currentLength + length + 2 <= limit) {
            current += QStringLiteral("\n\n") + piece;
            currentLength += length + 2;
        } else {
            if (!current.isEmpty())
                sections.append(current);
            current = piece;
            currentLength = length;
        }
    }
    if (!current.isEmpty())
        sections.append(current);
    if (sections.isEmpty())
        return {trimmed};

    QStringList capped;
    for (const QString& section : sections) {
        if (graphemeCount(section) <= 2 * limit) {
            capped.append(section);
            continue;
        }
        // Words are measured one by one, and a few joined sequences count as more characters than
        // their parts did, so a chunk still over the cap is cut there.
        for (const QString& chunk : packWords(section, 2 * limit)) {
            if (graphemeCount(chunk) <= 2 * limit)
                capped.append(chunk);
            else
                capped.append(characterPieces(chunk, 2 * limit));
        }
    }
    return capped;
}

}  // namespace zeto
