#include "platform/pdf/PdfLineOrder.h"

namespace zeto::pdfline {
namespace {

bool isRightToLeft(QChar c) {
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

bool isLeftToRight(QChar c) {
    return c.direction() == QChar::DirL;
}

bool isNumber(QChar c) {
    const QChar::Direction d = c.direction();
    return d == QChar::DirEN || d == QChar::DirAN;
}

QString reversed(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        // A surrogate pair keeps its order.
        if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate()) {
            out += text[i - 1];
            out += text[i];
            --i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

int directionBalance(const QString& text) {
    int balance = 0;
    for (QChar c : text) {
        if (isLeftToRight(c))
            ++balance;
        else if (isRightToLeft(c))
            --balance;
    }
    return balance;
}

QString logicalLine(const QString& visual, bool rightToLeft) {
    const QStringView text(visual);
    const qsizetype n = text.size();
    QString out;
    out.reserve(n);
    if (!rightToLeft) {
        // Runs without right-to-left letters stay; each run of the others turns round.
        for (qsizetype i = 0; i < n;) {
            qsizetype j = i;
            while (j < n && !isRightToLeft(text[j])) ++j;
            out += text.mid(i, j - i);
            i = j;
            while (j < n && !isLeftToRight(text[j]) && !isNumber(text[j])) ++j;
            // Spaces and signs after the run's last letter stand between it and what follows
            // in the paragraph's direction: they keep their place.
            while (j > i && !isRightToLeft(text[j - 1])) --j;
            out += reversed(text.mid(i, j - i));
            i = j;
        }
        return out;
    }
    // From the right-hand end: right-to-left runs read backwards, left-to-right ones (and
    // numbers) forwards, in the order of the runs from the right.
    for (qsizetype i = n - 1; i >= 0;) {
        qsizetype j = i;
        while (j >= 0 && !isLeftToRight(text[j]) && !isNumber(text[j])) --j;
        out += reversed(text.mid(j + 1, i - j));
        i = j;
        while (j >= 0 && !isRightToLeft(text[j])) --j;
        // Spaces and signs before the run's first letter belong to the right-to-left text
        // round it.
        while (j < i && !isLeftToRight(text[j + 1]) && !isNumber(text[j + 1])) ++j;
        out += text.mid(j + 1, i - j);
        i = j;
    }
    return out;
}

QStringList logicalLines(const QStringList& visualLines) {
    int page = 0;
    for (const QString& line : visualLines) page += directionBalance(line);
    QStringList lines;
    lines.reserve(visualLines.size());
    for (const QString& line : visualLines) {
        const int balance = directionBalance(line);
        lines << logicalLine(line, balance == 0 ? page < 0 : balance < 0);
    }
    return lines;
}

QString joinLines(const QStringList& lines) {
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const bool last = i + 1 == lines.size();
        if (!last && line.size() >= 2 && line.endsWith(QLatin1Char('-')) &&
            line[line.size() - 2].isLower() && !lines[i + 1].isEmpty() &&
            lines[i + 1].front().isLower()) {
            text += QStringView(line).chopped(1);
            continue;
        }
        text += line;
        if (!last)
            text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace zeto::pdfline
