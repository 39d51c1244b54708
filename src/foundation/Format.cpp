/*
 * Fills printf-like placeholders from a list of variants and cuts long text at user-perceived
 * characters. The first function scans the format once, copying plain text and handing each
 * placeholder's value, conversion letter and precision to a small renderer. The second works alone
 * and keeps no state.
 */
#include "foundation/Format.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace zeto {
namespace {

// A precision of -1 means none was written and becomes printf's usual 6; conversions not named
// here, such as '@', use the variant's own text.
QString render(const QVariant& value, QChar conversion, int precision) {
    switch (conversion.unicode()) {
        case 'd':
        case 'i':
        case 'u':
            return QString::number(value.toLongLong());
        case 'f':
        case 'g':
        case 'e':
            return QString::number(value.toDouble(), conversion.toLatin1(),
                                   precision < 0 ? 6 : precision);
        default:
            return value.toString();
    }
}

}  // namespace

QString formatted(const QString& format, std::initializer_list<QVariant> args) {
    const QList<QVariant> values(args);
    QString out;
    out.reserve(format.size() + 16);
    qsizetype next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        // A lone '%' at the very end, as in "50%", is plain text.
        if (c != QLatin1Char('%') || i + 1 >= n) {
            out += c;
            continue;
        }
        if (format[i + 1] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        qsizetype position = -1;
        int precision = -1;
        QString digits;
        while (j < n && (format[j].isDigit() || format[j] == QLatin1Char('.') ||
                         format[j] == QLatin1Char('$') || format[j] == QLatin1Char('l'))) {
            if (format[j] == QLatin1Char('$')) {
                // Positions count from 1 in the text and from 0 in the list: "%2$@" gives 1.
                position = digits.toLongLong() - 1;
                digits.clear();
            } else if (format[j] == QLatin1Char('.')) {
                // Drops any width read so far, so "%5.1f" ends with precision 1 and the width has
                // no effect.
                digits.clear();
                precision = 0;
            } else if (format[j].isDigit()) {
                digits += format[j];
                if (precision >= 0)
                    precision = digits.toInt();
            }
            ++j;
        }
        // The text ended before a conversion letter, so the unfinished placeholder is copied as it
        // stands.
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        // A positional placeholder does not advance `next`: "%2$@ %@" with a and b gives "b a". An
        // index past the arguments yields empty text.
        const qsizetype index = position >= 0 ? position : next++;
        out += index < values.size() ? render(values[index], format[j], precision) : QString();
        i = j;
    }
    return out;
}

QString shortened(const QString& text, qsizetype graphemes) {
    if (text.size() <= graphemes)
        return text;
    // The finder measures all it is given: a bounded prefix, which a cluster of runaway
    // combining marks may still fill.
    const QString head = text.left(graphemes * 8);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    for (qsizetype n = 0; n < graphemes; ++n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            break;
        end = next;
    }
    // Text may exceed the limit in UTF-16 units but not in graphemes: two emoji of two units each,
    // with a limit of 2, end at 4 and stay whole.
    if (end >= text.size())
        return text;
    return text.left(end) + QChar(0x2026);
}

}  // namespace zeto
