#include "library/import/TextSectioning.h"

#include <QTextBoundaryFinder>

namespace zeto {

int graphemeCount(const QString& text) {
    if (text.isEmpty())
        return 0;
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
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    s.remove(QChar(0x0000));

    QStringList lines;
    bool pendingBlank = false;
    for (QStringView line : QStringView(s).split(QLatin1Char('\n'))) {
        QString cleaned;
        cleaned.reserve(line.size());
        bool inSpace = false;
        for (QChar c : line) {
            if (c == QLatin1Char('\t') || c == QLatin1Char(' ')) {
                inSpace = !cleaned.isEmpty();
                continue;
            }
            if (inSpace) {
                cleaned += QLatin1Char(' ');
                inSpace = false;
            }
            cleaned += c;
        }
        if (cleaned.isEmpty()) {
            pendingBlank = !lines.isEmpty();
            continue;
        }
        if (pendingBlank)
            lines.append(QString());
        pendingBlank = false;
        lines.append(cleaned);
    }
    return lines.join(QLatin1Char('\n')).trimmed();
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
