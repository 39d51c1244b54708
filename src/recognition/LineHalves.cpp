#include "recognition/LineHalves.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "recognition/ColumnBlocks.h"
#include "recognition/StripPlanning.h"
#include "recognition/TesseractTSV.h"

namespace zeto {

namespace {

// Where `line` is cut: at the centre of its blank column run at least `minGap` wide, between
// words at least `minWord` wide (a letter or a mark standing apart may be a word's), that lies
// nearest `middle`; none without such a run. Each half also reads the word just past the cut,
// so that the words it keeps are never the last of its line: read there, a lone "a" came back as
// "8" and "Zoom" as "ZooM".
std::optional<LineCut> cutNearest(const InkMap& map, const QRect& line, int middle, int minGap,
                                  int minWord) {
    // The line's words: its inked column runs parted by blank runs of at least `minGap`.
    QList<std::pair<int, int>> words;  // first and last column
    int run = 0;
    for (int x = line.left(); x <= line.right(); ++x) {
        bool blank = true;
        for (int y = line.top(); blank && y <= line.bottom(); ++y)
            blank = !map.ink[std::size_t(y) * map.width + x];
        if (blank) {
            ++run;
            continue;
        }
        if (words.isEmpty() || run >= minGap)
            words.append({x, x});
        words.last().second = x;
        run = 0;
    }
    const auto gapCentre = [&](qsizetype w) {
        return (words[w].second + words[w + 1].first + 1) / 2;
    };
    std::optional<qsizetype> best;
    for (qsizetype w = 0; w + 1 < words.size(); ++w) {
        if (words[w].second - words[w].first + 1 < minWord ||
            words[w + 1].second - words[w + 1].first + 1 < minWord)
            continue;
        if (!best || std::abs(gapCentre(w) - middle) < std::abs(gapCentre(*best) - middle))
            best = w;
    }
    if (!best)
        return std::nullopt;
    LineCut cut;
    cut.cut = gapCentre(*best);
    cut.leftPaper = *best + 2 < words.size() ? gapCentre(*best + 1) : line.right() + 1;
    cut.leftTo = cut.leftPaper - 1;
    cut.rightPaper = *best > 0 ? gapCentre(*best - 1) - 1 : line.left() - 1;
    cut.rightFrom = cut.rightPaper + 1;
    return cut;
}

// The words of a line in reading order from where they stand: runs of one direction, each read
// in its own, the runs in the line's, as the line's direction is that of most of its words. A
// word without a letter (a number, a mark) joins the run around it when the words on both
// sides agree, and takes the line's direction otherwise.
QList<QStringList> inReadingOrder(QList<QStringList> words) {
    const auto centre = [](const QStringList& f) { return f[6].toInt() * 2 + f[8].toInt(); };
    std::stable_sort(words.begin(), words.end(), [&](const QStringList& a, const QStringList& b) {
        return centre(a) < centre(b);
    });
    QList<int> direction;  // 1 left to right, -1 right to left, 0 neither
    int balance = 0;
    for (const QStringList& f : words) {
        const int d = hasHebrewLetter(f[11]) ? -1 : hasLatinLetter(f[11]) ? 1 : 0;
        direction << d;
        balance += d;
    }
    const int majority = balance > 0 ? 1 : -1;
    QList<int> resolved = direction;
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (direction[i] != 0)
            continue;
        int before = 0, after = 0;
        for (qsizetype j = i - 1; j >= 0 && !before; --j) before = direction[j];
        for (qsizetype j = i + 1; j < words.size() && !after; ++j) after = direction[j];
        resolved[i] = before == after && before != 0 ? before : majority;
    }
    // Runs from the left, then taken in the line's direction.
    QList<std::pair<qsizetype, qsizetype>> runs;  // first and last word
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (runs.isEmpty() || resolved[i] != resolved[runs.last().first])
            runs.append({i, i});
        runs.last().second = i;
    }
    if (majority < 0)
        std::reverse(runs.begin(), runs.end());
    QList<QStringList> ordered;
    for (const auto& [first, last] : runs) {
        if (resolved[first] > 0)
            for (qsizetype i = first; i <= last; ++i) ordered << words[i];
        else
            for (qsizetype i = last; i >= first; --i) ordered << words[i];
    }
    return ordered;
}

constexpr int kFields = 12;
constexpr char kHeader[] =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext";

struct HalfWord {
    QStringList fields;  // moved to the page
    QString line;        // the half's block, paragraph and line
    QString paragraph;   // the half's block and paragraph
};

// The half's words by the piece's line they stand in; none when it reads a line as two or two
// lines as one.
std::optional<QList<QList<HalfWord>>> wordsByLine(const PieceHalves& halves, const HalfRead& read,
                                                  bool isLeft, double scale) {
    QList<QList<HalfWord>> byLine(halves.lines.size());
    QHash<QString, int> lineOfKey;
    for (const QString& row : read.tsv.split(QLatin1Char('\n'))) {
        QStringList f = row.split(QLatin1Char('\t'));
        if (f.size() < kFields || f[0] != QLatin1String("5"))
            continue;
        bool leftOk = false, topOk = false, widthOk = false, heightOk = false;
        const int left = f[6].toInt(&leftOk), top = f[7].toInt(&topOk),
                  width = f[8].toInt(&widthOk), height = f[9].toInt(&heightOk);
        if (!leftOk || !topOk || !widthOk || !heightOk)
            continue;
        const double middle = (top + read.originRow + height / 2.0) / scale;
        qsizetype line = 0;
        while (line + 1 < halves.lines.size() && halves.lines[line].bottom < middle) ++line;
        // The word past the cut is the other half's.
        const double centre = (left + read.originColumn + width / 2.0) / scale;
        if ((centre < halves.lines[line].cut) != isLeft)
            continue;
        const QString key = f[2] + QLatin1Char('.') + f[3] + QLatin1Char('.') + f[4];
        if (lineOfKey.value(key, int(line)) != line)
            return std::nullopt;
        lineOfKey.insert(key, int(line));
        if (!byLine[line].isEmpty() && byLine[line].first().line != key)
            return std::nullopt;
        f[6] = QString::number(left + read.originColumn);
        f[7] = QString::number(top + read.originRow);
        byLine[line].append({f, key, f[2] + QLatin1Char('.') + f[3]});
    }
    return byLine;
}

}  // namespace

std::optional<PieceHalves> planPieceHalves(const InkMap& map, const QRect& piece,
                                           const QRect& inked, int minRowGap, int minWordGap,
                                           int minWord) {
    if (inked.isEmpty() || !piece.contains(inked))
        return std::nullopt;
    const QList<int> rows = rowInkWithin(map, inked);
    const QList<RowRange> bands =
        stripRanges(inked.height(), blankRunCentres(rows, 0, int(rows.size()), minRowGap));
    const int middle = inked.left() + inked.width() / 2;
    const auto within = [&](int column) { return std::clamp(column, piece.left(), piece.right()); };
    PieceHalves halves;
    int leftEnd = -1, rightStart = -1;
    for (qsizetype b = 0; b < bands.size(); ++b) {
        const QRect ink = inkBounds(
            map, QRect(inked.left(), inked.top() + bands[b].lower, inked.width(), bands[b].size()),
            0);
        LineCut line;
        if (ink.isEmpty()) {
            line = {0, 0, middle, middle - 1, middle, middle, middle};
        } else if (ink.right() < middle) {
            const int past = within(ink.right() + 1);
            line = {0, 0, ink.right() + 1, ink.right(), ink.right() + 1, past, past};
        } else if (ink.left() >= middle) {
            const int before = within(ink.left() - 1);
            line = {0, 0, ink.left(), ink.left() - 1, ink.left(), before, before};
        } else if (const std::optional<LineCut> cut =
                       cutNearest(map, ink, middle, minWordGap, minWord)) {
            line = *cut;
            line.leftPaper = within(line.leftPaper);
            line.rightPaper = within(line.rightPaper);
        } else {
            return std::nullopt;
        }
        line.top = b == 0 ? piece.top() : inked.top() + bands[b].lower;
        line.bottom = b + 1 == bands.size() ? piece.bottom() : inked.top() + bands[b].upper - 1;
        if (!ink.isEmpty() && ink.left() < line.cut)
            leftEnd = std::max(leftEnd, std::min(line.leftTo, ink.right()));
        if (!ink.isEmpty() && ink.right() >= line.cut)
            rightStart = rightStart < 0
                             ? std::max(line.rightFrom, ink.left())
                             : std::min(rightStart, std::max(line.rightFrom, ink.left()));
        halves.lines.append(line);
    }
    if (leftEnd < 0 || rightStart < 0)
        return std::nullopt;
    halves.left = QRect(QPoint(piece.left(), piece.top()), QPoint(leftEnd, piece.bottom()));
    halves.right = QRect(QPoint(rightStart, piece.top()), QPoint(piece.right(), piece.bottom()));
    return halves;
}

QList<PaperPart> otherHalfParts(const PieceHalves& halves, bool left) {
    const QRect& half = left ? halves.left : halves.right;
    QList<PaperPart> parts;
    for (const LineCut& line : halves.lines) {
        const QRect other =
            left ? QRect(QPoint(line.leftTo + 1, line.top), QPoint(half.right(), line.bottom))
                 : QRect(QPoint(half.left(), line.top), QPoint(line.rightFrom - 1, line.bottom));
        const QRect part = other.intersected(half);
        if (!part.isEmpty())
            parts.append({part, QPoint(left ? line.leftPaper : line.rightPaper,
                                       (line.top + line.bottom) / 2)});
    }
    return parts;
}

std::optional<QString> joinPieceHalves(const PieceHalves& halves, const HalfRead& left,
                                       const HalfRead& right, double scale) {
    const double s = scale > 1.01 ? scale : 1.0;
    const std::optional<QList<QList<HalfWord>>> lefts = wordsByLine(halves, left, true, s);
    const std::optional<QList<QList<HalfWord>>> rights = wordsByLine(halves, right, false, s);
    if (!lefts || !rights)
        return std::nullopt;
    QStringList out{QString::fromLatin1(kHeader)};
    int paragraph = 0, lineInParagraph = 0;
    std::optional<qsizetype> previous;  // the last line with words
    bool previousLeadIsLeft = true;
    for (qsizetype l = 0; l < halves.lines.size(); ++l) {
        const QList<HalfWord>& leftWords = (*lefts)[l];
        const QList<HalfWord>& rightWords = (*rights)[l];
        if (leftWords.isEmpty() && rightWords.isEmpty())
            continue;
        bool hebrew = false, latin = false;
        for (const QList<HalfWord>* side : {&leftWords, &rightWords})
            for (const HalfWord& w : *side) {
                hebrew = hebrew || hasHebrewLetter(w.fields[11]);
                latin = latin || hasLatinLetter(w.fields[11]);
            }
        // Each half put its words in the order its own lines gave them, which a line of both
        // scripts may not share: its words are ordered again from where they stand.
        const bool reorder = hebrew && latin && !leftWords.isEmpty() && !rightWords.isEmpty();
        bool leadIsLeft = !hebrew;
        if ((leadIsLeft ? leftWords : rightWords).isEmpty())
            leadIsLeft = !leadIsLeft;
        // A paragraph goes on where a half that read both lines goes on with it (a half's
        // ragged edge can look like a paragraph's end), and, where neither half read both, where
        // the line starts on the same side. Where it goes on, the assembly still ends a line the
        // next one's first word would have fitted after.
        if (previous) {
            bool inBoth = false, goesOn = false;
            for (const auto* side : {&*lefts, &*rights}) {
                const QList<HalfWord>& here = (*side)[l];
                const QList<HalfWord>& before = (*side)[*previous];
                if (here.isEmpty() || before.isEmpty())
                    continue;
                inBoth = true;
                goesOn = goesOn || here.first().paragraph == before.first().paragraph;
            }
            if (inBoth ? !goesOn : leadIsLeft != previousLeadIsLeft) {
                ++paragraph;
                lineInParagraph = 0;
            }
        } else {
            paragraph = 1;
        }
        previous = l;
        previousLeadIsLeft = leadIsLeft;
        QList<QStringList> words;
        const QList<HalfWord>* inOrder[] = {leadIsLeft ? &leftWords : &rightWords,
                                            leadIsLeft ? &rightWords : &leftWords};
        for (const QList<HalfWord>* side : inOrder)
            for (const HalfWord& w : *side) words << w.fields;
        if (reorder)
            words = inReadingOrder(words);
        ++lineInParagraph;
        int word = 0;
        for (QStringList& f : words) {
            f[2] = QStringLiteral("1");
            f[3] = QString::number(paragraph);
            f[4] = QString::number(lineInParagraph);
            f[5] = QString::number(++word);
            out.append(f.join(QLatin1Char('\t')));
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

}  // namespace zeto
