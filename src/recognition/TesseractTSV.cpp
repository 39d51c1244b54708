/*
 * Reads rows of twelve tab-separated fields: 0 is the level (5 for a word), 2 to 5 number block,
 * paragraph, line and word, 6 to 9 are left, top, width and height, 10 is the confidence and 11
 * the text. Outputs of pieces read apart can be merged into one by shifting and renumbering their
 * rows. Assembly then groups words into lines by those numbers, so a merge must keep different
 * lines apart. Its last pass joins wrapped lines by replacing single characters, which leaves the
 * word ranges valid.
 */
#include "recognition/TesseractTSV.h"

#include <QStringList>
#include <algorithm>
#include <utility>

#include "platform/pdf/PdfLineOrder.h"
#include "recognition/WordBoxMapping.h"

namespace zeto {
namespace {

constexpr int kFields = 12;
// On the program's scale up to 100; a word at exactly 30 still counts.
constexpr double kConfidentAt = 30.0;

// Stricter than toLongLong, which skips outer spaces: "+12" gives 12, while " 12", "1.5", a lone
// "-" and a number too large for 64 bits give none.
std::optional<qint64> integerField(const QString& field) {
    if (field.isEmpty())
        return std::nullopt;
    int start = (field[0] == QLatin1Char('+') || field[0] == QLatin1Char('-')) ? 1 : 0;
    if (start == field.size())
        return std::nullopt;
    for (int i = start; i < field.size(); ++i)
        if (field[i] < QLatin1Char('0') || field[i] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    // toLongLong refuses a leading "+", which the field allows.
    const qint64 value =
        QStringView(field).mid(field[0] == QLatin1Char('+') ? 1 : 0).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<double> decimalField(const QString& field) {
    if (field.isEmpty() || field.front().isSpace() || field.back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = field.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

QString trimmedOfSpacesAndTabs(const QString& s) {
    qsizetype begin = 0, end = s.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(s[begin])) ++begin;
    while (end > begin && blank(s[end - 1])) --end;
    return s.mid(begin, end - begin);
}

// Callers check the field count first, since f[10] must exist.
bool isConfident(const QStringList& f) {
    const std::optional<double> confidence = decimalField(f[10]);
    return confidence && *confidence >= kConfidentAt;
}

QStringList rows(const QString& tsv) {
    // Empty lines are dropped, the one after a final line feed included, so each row has at least
    // a field 0.
    return tsv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// One assembled line: its paragraph, its box in the image and where it ends in the text.
struct AssembledLine {
    // Block and paragraph number, as "2.1"; paragraph numbers start again in each block, so one
    // alone would not do.
    QString paragraph;
    QRectF box;
    // The width of the first word's box in pixels, weighed against the room left on the line
    // above.
    double firstWord = 0;
    // One past the line's last character, which is where its line feed stands when another line
    // follows.
    qsizetype end = 0;
};

// Whether a line stands right under another of its paragraph: of about its height, less than
// three quarters of a line's height below it (boxes are of ink, so a screen's usual spacing
// leaves more between them than a PDF's font boxes do), and under it.
bool stacked(const QRectF& above, const QRectF& here) {
    // For heights 20 and 24 the difference of 4 is within 0.35 * 24 = 8.4, and the gap must stay
    // under 0.75 * 20 = 15. The last two tests ask for a shared horizontal stretch, so lines side
    // by side do not count.
    return std::abs(here.height() - above.height()) <=
               0.35 * std::max(here.height(), above.height()) &&
           here.top() >= above.top() && here.top() - above.bottom() < 0.75 * above.height() &&
           here.left() < above.right() && above.left() < here.right();
}

// A line feed between two lines of one paragraph that its layout wrapped becomes a space, so a
// sentence broken at the line's end is one sentence; a line ending in a hyphen keeps its break.
void joinWrappedLines(RecognizedText& text, const QList<AssembledLine>& lines) {
    for (qsizetype first = 0; first < lines.size();) {
        qsizetype last = first;
        // Each line is compared with the one just above it, not with the first, so slow changes in
        // height along a paragraph do not split the run.
        while (last + 1 < lines.size() && lines[last + 1].paragraph == lines[first].paragraph &&
               stacked(lines[last].box, lines[last + 1].box))
            ++last;
        // The widest extent of the run stands for the paragraph's width, as the output rows give
        // no column width.
        double left = lines[first].box.left(), right = lines[first].box.right();
        for (qsizetype i = first; i <= last; ++i) {
            left = std::min(left, lines[i].box.left());
            right = std::max(right, lines[i].box.right());
        }
        for (qsizetype i = first; i < last; ++i) {
            // A hyphen, the Unicode hyphen or a Hebrew maqaf. The index is valid because a line
            // holds at least one word that is not empty.
            const QChar end = text.string[lines[i].end - 1];
            if (end == QLatin1Char('-') || end == QChar(0x2010) || end == QChar(0x05BE))
                continue;
            // A word's ink is narrower than the room it takes with its space.
            const double height = lines[i + 1].box.height();
            if (pdfline::wrapsIntoNext(right - left - lines[i].box.width(),
                                       lines[i + 1].firstWord + 0.25 * height, height))
                text.string[lines[i].end] = QLatin1Char(' ');
        }
        first = last + 1;
    }
}

}  // namespace

std::optional<double> medianConfidentGlyphHeight(const QString& tsv) {
    QList<double> heights;
    for (const QString& row : rows(tsv)) {
        const QStringList f = row.split(QLatin1Char('\t'));
        if (f.size() < kFields || f[0] != QLatin1String("5") || !isConfident(f) ||
            trimmedOfSpacesAndTabs(f[11]).isEmpty())
            continue;
        if (const std::optional<double> h = decimalField(f[9]))
            heights.append(*h);
    }
    if (heights.isEmpty())
        return std::nullopt;
    std::sort(heights.begin(), heights.end());
    // Heights 18, 20, 25 and 30 give index 2, so 25.
    return heights[heights.size() / 2];
}

QString mergePieceTSV(const QList<PieceTSV>& parts) {
    QStringList out;
    bool headerSeen = false;
    // The numbers of the last line written: a piece that goes on from it continues its paragraph.
    QString lastBlock, lastParagraph;
    qint64 lastLine = 0, lastWord = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const PieceTSV& part = parts[i];
        std::optional<std::pair<QString, QString>> first;  // the piece's first paragraph
        // With no line written so far there is nothing to go on from, and the piece is numbered
        // like any other.
        const bool goesOn = part.continuesPrevious && !lastBlock.isEmpty();
        const bool sameLine = part.onPreviousLine && !lastBlock.isEmpty();
        const QString onBlock = lastBlock, onParagraph = lastParagraph;
        const qint64 onLine = lastLine, onWord = lastWord;
        for (const QString& row : rows(part.tsv)) {
            QStringList f = row.split(QLatin1Char('\t'));
            const std::optional<qint64> block =
                f.size() >= kFields ? integerField(f[2]) : std::nullopt;
            const std::optional<qint64> top =
                f.size() >= kFields ? integerField(f[7]) : std::nullopt;
            if (block && top && sameLine) {
                if (f[0] != QLatin1String("5"))
                    continue;
                f[2] = onBlock;
                f[3] = onParagraph;
                f[4] = QString::number(onLine);
                // If the line ended at word 4, the piece's words 1 and 2 become 5 and 6. The last
                // word number moves on, so a further piece on this line counts from there.
                f[5] = QString::number(onWord + integerField(f[5]).value_or(0));
                lastWord = integerField(f[5]).value_or(lastWord);
                f[7] = QString::number(*top + part.originRow);
                if (const std::optional<qint64> left = integerField(f[6]))
                    f[6] = QString::number(*left + part.originColumn);
                out.append(f.join(QLatin1Char('\t')));
            } else if (block && top) {
                const std::optional<qint64> line = integerField(f[4]);
                // Levels 1 and 2 are page and block rows, which belong to no paragraph.
                const bool inParagraph = f[0] != QLatin1String("1") && f[0] != QLatin1String("2");
                if (inParagraph && !first)
                    first = std::pair{f[2], f[3]};
                // Only the piece's first paragraph is carried on; later ones take the other branch
                // and stay separate.
                if (goesOn && inParagraph && line && first == std::pair{f[2], f[3]}) {
                    f[2] = onBlock;
                    f[3] = onParagraph;
                    f[4] = QString::number(*line + onLine);
                } else {
                    // Block 2 of the third piece becomes 20002, and the first piece keeps its
                    // numbers. The numbers stay apart as long as a piece has fewer than 10000
                    // blocks.
                    f[2] = QString::number(*block + 10000 * i);
                }
                // A paragraph row names no line, so only line and word rows move the place from
                // which the next piece goes on.
                if (inParagraph && line && f[0] != QLatin1String("3")) {
                    lastBlock = f[2];
                    lastParagraph = f[3];
                    lastLine = integerField(f[4]).value_or(0);
                    lastWord = f[0] == QLatin1String("5") ? integerField(f[5]).value_or(0) : 0;
                }
                f[7] = QString::number(*top + part.originRow);
                if (part.originColumn != 0)
                    if (const std::optional<qint64> left = integerField(f[6]))
                        f[6] = QString::number(*left + part.originColumn);
                out.append(f.join(QLatin1Char('\t')));
            } else if (f[0] == QLatin1String("level")) {
                // The heading's block and top fields are words, not numbers, which is why it
                // arrives here; only the first one is kept.
                if (!headerSeen)
                    out.append(row);
                headerSeen = true;
            } else {
                // Rows that cannot be read as numbers pass through unchanged.
                out.append(row);
            }
        }
    }
    return out.join(QLatin1Char('\n'));
}

QString mergeStripTSV(const QList<StripTSV>& parts) {
    QList<PieceTSV> pieces;
    // Neither flag is set, so text never runs on from one strip into the next.
    for (const StripTSV& p : parts) pieces.append({p.tsv, p.originRow, 0});
    return mergePieceTSV(pieces);
}

RecognizedText assembleRecognizedText(const QString& tsv, double imageWidth, double imageHeight,
                                      const QRectF& captureRect) {
    RecognizedText result;
    std::optional<QString> previousKey;
    QList<AssembledLine> lines;
    for (const QString& row : rows(tsv)) {
        const QStringList f = row.split(QLatin1Char('\t'));
        if (f.size() < kFields || f[0] != QLatin1String("5"))
            continue;
        // Marks go before the trimming, since one at the word's edge would shield a space behind
        // it.
        const QString word = trimmedOfSpacesAndTabs(stripBidiControls(f[11]));
        if (word.isEmpty() || !isConfident(f))
            continue;
        const auto left = integerField(f[6]), top = integerField(f[7]), width = integerField(f[8]),
                   height = integerField(f[9]);
        // Skipped before any text is added, so the string, the words and the lines stay in step.
        if (!left || !top || !width || !height)
            continue;
        // Compared only with the word before: a line number that returns after another line starts
        // a new line.
        const QString key = f[2] + QLatin1Char('.') + f[3] + QLatin1Char('.') + f[4];
        const QRectF pixels{double(*left), double(*top), double(*width), double(*height)};
        if (previousKey && key == *previousKey) {
            result.string += QLatin1Char(' ');
            lines.back().box |= pixels;
        } else {
            if (previousKey)
                result.string += QLatin1Char('\n');
            lines.append({f[2] + QLatin1Char('.') + f[3], pixels, pixels.width(), 0});
        }
        // Taken after the separator, so the range covers the word alone: in "ab cd" the words
        // start at 0 and 3.
        const int location = int(result.string.size());
        result.string += word;
        lines.back().end = result.string.size();
        // The word gets its place in the capture's rectangle, while the line boxes stay in image
        // pixels for the joining step.
        const QRectF box = mapPixelBox(pixels, imageWidth, imageHeight, captureRect);
        result.words.append(Word{word, TextRange{location, int(word.size())}, box});
        previousKey = key;
    }
    // Has to wait for the last word, because a paragraph's width comes from all its lines.
    joinWrappedLines(result, lines);
    return result;
}

QString stripBidiControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
            (u >= 0x2066 && u <= 0x2069))
            continue;
        out.append(c);
    }
    return out;
}

// Alef to tav, final forms included; vowel points and presentation forms lie outside this range.
bool hasHebrewLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x05D0 && c.unicode() <= 0x05EA; });
}

// Greek and Cyrillic letters count here as well; digits and punctuation do not.
bool hasLatinLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.isLetter() && c.unicode() < 0x0590; });
}

}  // namespace zeto
