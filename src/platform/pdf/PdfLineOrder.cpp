#include "platform/pdf/PdfLineOrder.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zeto::pdfline {
namespace {

bool isRightToLeft(QChar c) {
    const QChar::Direction d = c.direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

bool isLeftToRight(QChar c) {
    return c.direction() == QChar::DirL;
}

// Which characters belong to a number: its digits, a separator between two of them (1,000 3.5
// 14:30 28.12.2026) and the signs touching it (20% ₪100 $50 37°), as a bidi layout keeps them.
QList<bool> numberParts(QStringView text) {
    const qsizetype n = text.size();
    QList<bool> part(n, false);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar::Direction d = text[i].direction();
        part[i] = d == QChar::DirEN || d == QChar::DirAN;
    }
    for (qsizetype i = 1; i + 1 < n; ++i) {
        const QChar::Direction d = text[i].direction();
        if ((d == QChar::DirCS || d == QChar::DirES) && part[i - 1] && part[i + 1] &&
            text[i - 1].isDigit() && text[i + 1].isDigit())
            part[i] = true;
    }
    for (qsizetype i = 0; i < n;) {
        if (text[i].direction() != QChar::DirET) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && text[j].direction() == QChar::DirET) ++j;
        if ((i > 0 && part[i - 1]) || (j < n && part[j]))
            std::fill(part.begin() + i, part.begin() + j, true);
        i = j;
    }
    return part;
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

struct Letters {
    int leftToRight = 0;
    int rightToLeft = 0;
    bool mixed() const { return leftToRight > 0 && rightToLeft > 0; }
};

Letters lettersOf(const QString& text) {
    Letters letters;
    for (QChar c : text) {
        if (isLeftToRight(c))
            ++letters.leftToRight;
        else if (isRightToLeft(c))
            ++letters.rightToLeft;
    }
    return letters;
}

// Each line's direction: its own where its letters run one way, else its block's (the letters
// of the block's one-way lines), else the page's, else its own majority.
QList<bool> directions(const QStringList& lines, const QList<int>& blockOf) {
    const qsizetype n = lines.size();
    QList<Letters> letters(n);
    QHash<int, int> blockBalance;
    int pageBalance = 0;
    int pageLetters = 0;
    for (qsizetype i = 0; i < n; ++i) {
        letters[i] = lettersOf(lines[i]);
        pageLetters += letters[i].leftToRight - letters[i].rightToLeft;
        if (letters[i].mixed())
            continue;
        const int balance = letters[i].leftToRight - letters[i].rightToLeft;
        blockBalance[blockOf[i]] += balance;
        pageBalance += balance;
    }
    QList<bool> rightToLeft(n, false);
    for (qsizetype i = 0; i < n; ++i) {
        const Letters& l = letters[i];
        if (!l.mixed()) {
            rightToLeft[i] = l.rightToLeft > 0;
            continue;
        }
        int balance = blockBalance.value(blockOf[i]);
        if (balance == 0)
            balance = pageBalance;
        if (balance == 0)
            balance = l.leftToRight - l.rightToLeft;
        if (balance == 0)
            balance = pageLetters;
        rightToLeft[i] = balance < 0;
    }
    return rightToLeft;
}

bool isHyphen(QChar c) {
    return c == QLatin1Char('-') || c == QChar(0x2010);
}

// How a line that ends in a hyphen or a maqaf joins the next, if it does: the text it leaves
// before the next line's first letter. A Hebrew maqaf or hyphen binds two words and stays; a
// soft hyphen goes; a hyphen between two letters of one case (hyphen-⏎ated, OP-⏎TIONAL) breaks a
// word and goes, unless the page writes that word with its hyphen elsewhere (well-known). Other
// hyphens (1990-⏎2000, Hebrew-⏎English) are left to the line break.
std::optional<QString> joinedAcrossHyphen(const QString& line, const QString& next,
                                          const QString& page) {
    if (line.size() < 2 || next.isEmpty() || !next.front().isLetterOrNumber())
        return std::nullopt;
    const QChar mark = line.back();
    const QChar before = line[line.size() - 2];
    const QChar after = next.front();
    if (!before.isLetter())
        return std::nullopt;
    if (mark == QChar(0x00AD))
        return line.chopped(1);
    if (mark == QChar(0x05BE) || (isHyphen(mark) && isRightToLeft(before)))
        return line;
    if (!isHyphen(mark) || !after.isLetter() ||
        !((before.isLower() && after.isLower()) || (before.isUpper() && after.isUpper())))
        return std::nullopt;
    qsizetype start = line.size() - 1;
    while (start > 0 && (line[start - 1].isLetter() || isHyphen(line[start - 1]))) --start;
    qsizetype end = 0;
    while (end < next.size() && next[end].isLetter()) ++end;
    const QString hyphenated = line.mid(start) + next.left(end);
    if (page.contains(hyphenated, Qt::CaseInsensitive))
        return line;
    return line.chopped(1);
}

struct Geometry {
    QRectF box;
    qreal firstWordLeft = 0;   // width of the line's leftmost word
    qreal firstWordRight = 0;  // and of its rightmost
};

}  // namespace

int directionBalance(const QString& text) {
    const Letters letters = lettersOf(text);
    return letters.leftToRight - letters.rightToLeft;
}

QString logicalLine(const QString& visual, bool rightToLeft) {
    const QStringView text(visual);
    const qsizetype n = text.size();
    const QList<bool> number = numberParts(text);
    const auto forwards = [&](qsizetype i) { return isLeftToRight(text[i]) || number[i]; };
    QString out;
    out.reserve(n);
    if (!rightToLeft) {
        // Runs without right-to-left letters stay; each run of the others turns round.
        for (qsizetype i = 0; i < n;) {
            qsizetype j = i;
            while (j < n && !isRightToLeft(text[j])) ++j;
            out += text.mid(i, j - i);
            i = j;
            while (j < n && !forwards(j)) ++j;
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
        while (j >= 0 && !forwards(j)) --j;
        out += reversed(text.mid(j + 1, i - j));
        i = j;
        while (j >= 0 && !isRightToLeft(text[j])) --j;
        // Spaces and signs before the run's first letter belong to the right-to-left text
        // round it.
        while (j < i && !forwards(j + 1)) ++j;
        out += text.mid(j + 1, i - j);
        i = j;
    }
    return out;
}

QStringList logicalLines(const QStringList& visualLines) {
    const QList<bool> rightToLeft = directions(visualLines, QList<int>(visualLines.size(), 0));
    QStringList lines;
    lines.reserve(visualLines.size());
    for (qsizetype i = 0; i < visualLines.size(); ++i)
        lines << logicalLine(visualLines[i], rightToLeft[i]);
    return lines;
}

QString joinLines(const QStringList& lines) {
    const QString page = lines.join(QLatin1Char('\n'));
    QString text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (!last) {
            if (const auto joined = joinedAcrossHyphen(lines[i], lines[i + 1], page)) {
                text += *joined;
                continue;
            }
        }
        text += lines[i];
        if (!last)
            text += QLatin1Char('\n');
    }
    return text;
}

bool inOneBlock(const QRectF& above, const QRectF& here) {
    return std::abs(here.height() - above.height()) <= 0.2 * above.height() &&
           here.top() >= above.top() && here.top() - above.bottom() <= 0.4 * here.height() &&
           here.left() < above.right() && above.left() < here.right();
}

bool wrapsIntoNext(qreal room, qreal nextFirstWord, qreal nextHeight) {
    return room < nextFirstWord + 0.25 * nextHeight;
}

QString pageText(const QList<PageLine>& pageLines, qreal pageWidth) {
    const qsizetype n = pageLines.size();
    QStringList visual;
    QList<Geometry> geometry(n);
    for (qsizetype i = 0; i < n; ++i) {
        const PageLine& line = pageLines[i];
        visual << line.text;
        for (const QRectF& word : line.words) geometry[i].box |= word;
        if (!line.words.isEmpty()) {
            geometry[i].firstWordLeft = line.words.front().width();
            geometry[i].firstWordRight = line.words.back().width();
        }
    }
    const auto placed = [&](qsizetype i) { return !geometry[i].box.isEmpty(); };
    // A block is a run of lines of one height, each right below the one before.
    QList<int> blockOf(n, 0);
    for (qsizetype i = 1; i < n; ++i) {
        const QRectF& above = geometry[i - 1].box;
        const QRectF& here = geometry[i].box;
        const bool sameBlock = placed(i - 1) && placed(i) && inOneBlock(above, here);
        blockOf[i] = blockOf[i - 1] + (sameBlock ? 0 : 1);
    }
    const QList<bool> rightToLeft = directions(visual, blockOf);
    QStringList lines;
    lines.reserve(n);
    for (qsizetype i = 0; i < n; ++i) lines << logicalLine(visual[i], rightToLeft[i]).trimmed();

    // The text column: what the lines cover, widened to the page's other margin (a page keeps
    // its margins alike, and a page of short lines reaches neither).
    qreal left = pageWidth;
    qreal right = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (!placed(i))
            continue;
        left = std::min(left, geometry[i].box.left());
        right = std::max(right, geometry[i].box.right());
    }
    if (pageWidth > 0 && right > left) {
        const qreal columnLeft = std::min(left, pageWidth - right);
        right = std::max(right, pageWidth - left);
        left = columnLeft;
    }
    const auto wrapped = [&](qsizetype i) {
        if (blockOf[i] != blockOf[i + 1] || !placed(i) || !placed(i + 1))
            return false;
        const Geometry& here = geometry[i];
        const Geometry& next = geometry[i + 1];
        // What the line leaves free of the column, wherever the page aligned it.
        const qreal room = (right - left) - here.box.width();
        const qreal firstWord = rightToLeft[i + 1] ? next.firstWordRight : next.firstWordLeft;
        return wrapsIntoNext(room, firstWord, next.box.height());
    };

    const QString page = lines.join(QLatin1Char('\n'));
    QString text;
    for (qsizetype i = 0; i < n; ++i) {
        const bool last = i + 1 == n;
        if (!last) {
            if (const auto joined = joinedAcrossHyphen(lines[i], lines[i + 1], page)) {
                text += *joined;
                continue;
            }
        }
        text += lines[i];
        if (last)
            break;
        if (!wrapped(i))
            text += QLatin1Char('\n');
        else if (!lines[i].endsWith(QLatin1Char('-')) && !lines[i].endsWith(QChar(0x2010)))
            text += QLatin1Char(' ');
    }
    return text;
}

}  // namespace zeto::pdfline
