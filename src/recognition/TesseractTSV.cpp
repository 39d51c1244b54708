#include "recognition/TesseractTSV.h"

#include <QStringList>
#include <algorithm>

#include "recognition/WordBoxMapping.h"

namespace zeto {
namespace {

constexpr int kFields = 12;
constexpr double kConfidentAt = 30.0;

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

bool isConfident(const QStringList& f) {
    const std::optional<double> confidence = decimalField(f[10]);
    return confidence && *confidence >= kConfidentAt;
}

QStringList rows(const QString& tsv) {
    return tsv.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    return heights[heights.size() / 2];
}

QString mergePieceTSV(const QList<PieceTSV>& parts) {
    QStringList out;
    bool headerSeen = false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const PieceTSV& part = parts[i];
        for (const QString& row : rows(part.tsv)) {
            QStringList f = row.split(QLatin1Char('\t'));
            const std::optional<qint64> block =
                f.size() >= kFields ? integerField(f[2]) : std::nullopt;
            const std::optional<qint64> top =
                f.size() >= kFields ? integerField(f[7]) : std::nullopt;
            if (block && top) {
                f[2] = QString::number(*block + 10000 * i);
                f[7] = QString::number(*top + part.originRow);
                if (part.originColumn != 0)
                    if (const std::optional<qint64> left = integerField(f[6]))
                        f[6] = QString::number(*left + part.originColumn);
                out.append(f.join(QLatin1Char('\t')));
            } else if (f[0] == QLatin1String("level")) {
                if (!headerSeen)
                    out.append(row);
                headerSeen = true;
            } else {
                out.append(row);
            }
        }
    }
    return out.join(QLatin1Char('\n'));
}

QString mergeStripTSV(const QList<StripTSV>& parts) {
    QList<PieceTSV> pieces;
    for (const StripTSV& p : parts) pieces.append({p.tsv, p.originRow, 0});
    return mergePieceTSV(pieces);
}

RecognizedText assembleRecognizedText(const QString& tsv, double imageWidth, double imageHeight,
                                      const QRectF& captureRect) {
    RecognizedText result;
    std::optional<QString> previousKey;
    for (const QString& row : rows(tsv)) {
        const QStringList f = row.split(QLatin1Char('\t'));
        if (f.size() < kFields || f[0] != QLatin1String("5"))
            continue;
        const QString word = trimmedOfSpacesAndTabs(stripBidiControls(f[11]));
        if (word.isEmpty() || !isConfident(f))
            continue;
        const auto left = integerField(f[6]), top = integerField(f[7]), width = integerField(f[8]),
                   height = integerField(f[9]);
        if (!left || !top || !width || !height)
            continue;
        const QString key = f[2] + QLatin1Char('.') + f[3] + QLatin1Char('.') + f[4];
        if (previousKey)
            result.string += key == *previousKey ? QLatin1Char(' ') : QLatin1Char('\n');
        const int location = int(result.string.size());
        result.string += word;
        const QRectF box =
            mapPixelBox(QRectF(double(*left), double(*top), double(*width), double(*height)),
                        imageWidth, imageHeight, captureRect);
        result.words.append(Word{word, TextRange{location, int(word.size())}, box});
        previousKey = key;
    }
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

}  // namespace zeto
