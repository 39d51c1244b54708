#include "platform/accessibility/linux/AtspiText.h"

namespace zeto::accessibility {

namespace {
bool isRightToLeft(QChar ch) {
    return ch.direction() == QChar::DirR || ch.direction() == QChar::DirAL;
}
}  // namespace

qsizetype utf16Offset(const QString& s, qsizetype codePoints) {
    qsizetype i = 0;
    for (qsizetype cp = 0; cp < codePoints && i < s.size(); ++cp)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return i;
}

qsizetype codePointOffset(const QString& s, qsizetype utf16Units) {
    qsizetype cp = 0;
    for (qsizetype i = 0; i < utf16Units && i < s.size(); ++cp)
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
    return cp;
}

// Qt's bridge boxes a character as [caret x, caret x + advance]. A right-to-left character's
// caret is its right edge, so its box lies one advance too far right. At the start of a run of
// the other direction the caret is the one of the run before, elsewhere on the line: then the
// first character goes next to the rest of the word, on the side its direction puts it.
std::optional<QRectF> qtWordBox(const QString& chars, const QList<QRectF>& boxes) {
    QList<QRectF> fixed;
    for (qsizetype i = 0; i < boxes.size() && i < chars.size(); ++i) {
        QRectF c = boxes[i];
        if (c.width() <= 0 || c.height() <= 0)
            c = QRectF();
        else if (isRightToLeft(chars[i]))
            c.translate(-c.width(), 0);
        fixed.append(c);
    }
    QRectF rest;
    for (qsizetype i = 1; i < fixed.size(); ++i)
        if (!fixed[i].isNull())
            rest = rest.isNull() ? fixed[i] : rest.united(fixed[i]);
    if (fixed.isEmpty() || (fixed[0].isNull() && rest.isNull()))
        return std::nullopt;
    QRectF first = fixed[0];
    if (first.isNull())
        return rest;
    if (rest.isNull())
        return first;
    constexpr qreal slack = 2;
    const bool rtl = isRightToLeft(chars[0]);
    const bool placed =
        rtl ? first.right() >= rest.right() - slack && first.left() <= rest.right() + slack
            : first.left() <= rest.left() + slack && first.right() >= rest.left() - slack;
    if (!placed)
        first.moveLeft(rtl ? rest.right() : rest.left() - first.width());
    return rest.united(first);
}

QList<qsizetype> qtBoxedCharacters(const QString& chars) {
    QList<qsizetype> all;
    for (qsizetype i = 0; i < chars.size(); ++i) all.append(i);
    if (chars.size() <= 3)
        return all;
    const bool rtl = isRightToLeft(chars[0]);
    for (const QChar ch : chars)
        if (rtl ? !isRightToLeft(ch) : ch.direction() != QChar::DirL)
            return all;
    return {0, 1, chars.size() - 1};
}

}  // namespace zeto::accessibility
