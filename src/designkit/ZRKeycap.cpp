/*
 * Splits a key combination's text into labels and shows each as a drawn keycap, with plus signs
 * between. ZRShortcutView::keys does the splitting for both the caps and the spoken label, so the
 * two agree on what the keys are. It understands modifier names joined by "+" as well as modifier
 * glyphs written directly before the key. ZRShortcutView builds its row once, in its constructor.
 */
#include "designkit/ZRKeycap.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <cmath>
#include <functional>

#include "foundation/Localization.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {
namespace {

// Measuring and painting share this font, so the width reserved by sizeHint fits the text that is
// drawn.
QFont capFont() {
    return textstyle::font(ZRTextStyle::body, QFont::Medium);
}

// Glyph to spoken name, looked up in the current interface language at each call.
const QHash<QString, std::function<QString()>>& modifierNames() {
    static const QHash<QString, std::function<QString()>> names = {
        {QString(QChar(0x2303)), [] { return localizedString(QStringLiteral("Control")); }},
        {QString(QChar(0x2325)), [] { return localizedString(QStringLiteral("Option")); }},
        {QString(QChar(0x21E7)), [] { return localizedString(QStringLiteral("Shift")); }},
        {QString(QChar(0x2318)), [] { return localizedString(QStringLiteral("Command")); }},
        // This desktop's names, as a chord's display string writes them before a "+".
        {QStringLiteral("Ctrl"), [] { return localizedString(QStringLiteral("Control")); }},
        {QStringLiteral("Alt"), [] { return localizedString(QStringLiteral("Alt")); }},
        {QStringLiteral("Shift"), [] { return localizedString(QStringLiteral("Shift")); }},
        {QStringLiteral("Super"), [] { return localizedString(QStringLiteral("Super")); }},
    };
    return names;
}

}  // namespace

ZRKeycap::ZRKeycap(const QString& key, bool isLit, QWidget* parent)
    : QWidget(parent), key_(key), isLit_(isLit) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLayoutDirection(Qt::LeftToRight);
}

QSize ZRKeycap::sizeHint() const {
    const QFontMetricsF fm(capFont());
    // The text gets 16 pixels of padding in all: an advance of 12.3 rounds up to 13 and gives 29,
    // while an advance of 7 gives 23 and is raised to the minimum of 26.
    const int width = std::max(26, static_cast<int>(std::ceil(fm.horizontalAdvance(key_))) + 16);
    const int height = std::max(24, static_cast<int>(std::ceil(fm.height())));
    return {width, height + 1};  // the ledge
}

QRectF ZRKeycap::capRect() const {
    return QRectF(0, 0, width(), height() - 1);
}

void ZRKeycap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ZRShape shape = ZRShape::rounded(6);
    const QRectF cap = capRect();
    const bool dark = ZRAppearance::shared().isDarkScheme();
    // The ledge is the cap's own shape moved down by 1, so once the cap is painted over it only
    // the lower edge shows. It has to be painted first.
    zrpaint::fill(
        painter, cap.translated(0, 1), shape,
        isLit_ ? zrcolor::color(ZRColor::accent, 0.55) : zrcolor::color(ZRColor::separator));
    // The cap is opaque over its ledge.
    zrpaint::fill(painter, cap, shape, zrcolor::color(ZRColor::canvas));
    zrpaint::fill(painter, cap, shape,
                  isLit_ ? zrcolor::color(ZRColor::accent)
                         : zrcolor::color(dark ? ZRColor::surfaceSunk : ZRColor::canvas));
    zrpaint::innerBorder(painter, cap, shape,
                         zrcolor::color(isLit_ ? ZRColor::link : ZRColor::separator));
    painter.setFont(capFont());
    painter.setPen(zrcolor::color(isLit_ ? ZRColor::onAccent : ZRColor::ink));
    painter.drawText(cap, Qt::AlignCenter | Qt::TextSingleLine, key_);
}

ZRShortcutView::ZRShortcutView(const QString& combination, bool isLit, QWidget* parent)
    : QWidget(parent) {
    // Only the caps run left to right: the view itself keeps the direction around it, so a
    // layout that puts it at its leading or trailing edge puts it at the edge the reader expects.
    auto* caps = new QWidget(this);
    caps->setLayoutDirection(Qt::LeftToRight);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(caps);
    auto* row = new QHBoxLayout(caps);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QStringList labels = keys(combination);
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i >= 1) {
            auto* plus =
                new ZRText(QStringLiteral("+"), ZRTextStyle::callout, ZRColor::inkSecondary, caps);
            // The plus signs have no spoken name; the view's own label covers the whole
            // combination.
            plus->setAccessibleName(QString());
            row->addWidget(plus, 0, Qt::AlignVCenter);
        }
        row->addWidget(new ZRKeycap(labels[i], isLit, caps), 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(accessibilityLabel(combination));
}

// "Shift+Super+S" gives Shift, Super and S. In "Ctrl++" the first plus ends the name and the
// second, now at index 0, stops the loop and stays as the key. "Keypad +" stays whole, because the
// part before its plus is not a modifier name.
QStringList ZRShortcutView::keys(const QString& combination) {
    QStringList labels;
    QString rest = combination;
    // "Shift+Super+S": leading modifier names each followed by "+", then the key ("Keypad +").
    for (qsizetype plus = rest.indexOf(QLatin1Char('+')); plus > 0;
         plus = rest.indexOf(QLatin1Char('+'))) {
        const QString name = rest.left(plus);
        // Single glyphs are in the same map but belong to the loop below. Without the length test,
        // Command's glyph followed by "+" would be read as a name and its separator, and the plus
        // key would be lost.
        if (!modifierNames().contains(name) || name.size() == 1)
            break;
        labels.append(name);
        rest.remove(0, plus + 1);
    }
    // Fixed before the loop, which itself adds labels. After modifiers joined by "+", the
    // remainder is taken as the key and is not searched for glyphs.
    const bool joined = !labels.isEmpty();
    while (!joined && !rest.isEmpty()) {
        // Stepping by grapheme keeps a character together with its combining marks, so a glyph
        // matches only when it stands alone.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, rest);
        const qsizetype end = finder.toNextBoundary();
        const QString first = rest.left(end);
        if (!modifierNames().contains(first))
            break;
        labels.append(first);
        rest.remove(0, end);
    }
    // Blanks around the key are trimmed. If nothing but blanks is left, start meets stop and no
    // cap is added, so a combination of modifiers alone is accepted.
    qsizetype start = 0, stop = rest.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < stop && blank(rest[start])) ++start;
    while (stop > start && blank(rest[stop - 1])) --stop;
    if (stop > start)
        labels.append(rest.mid(start, stop - start));
    return labels;
}

QString ZRShortcutView::accessibilityLabel(const QString& combination) {
    QStringList spoken;
    for (const QString& label : keys(combination)) {
        const auto it = modifierNames().find(label);
        // Calling the stored function translates the name now; a label that is not a modifier is
        // spoken as written.
        spoken.append(it != modifierNames().end() ? (*it)() : label);
    }
    return spoken.join(QLatin1Char(' '));
}

}  // namespace zeto
