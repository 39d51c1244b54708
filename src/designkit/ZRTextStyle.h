#pragma once
#include <QFont>
#include <QList>

class QWidget;

namespace zeto {

enum class ZRTextStyle { display, title, headline, body, callout, caption, mono };

QList<ZRTextStyle> allZRTextStyles();

namespace textstyle {
int pixelSize(ZRTextStyle style);
QFont::Weight weight(ZRTextStyle style);
bool monospacedDigits(ZRTextStyle style);
// Noto Sans with Noto Sans Hebrew, by pixel size, at the style's weight.
QFont font(ZRTextStyle style);
// The same font with its weight replaced.
QFont font(ZRTextStyle style, QFont::Weight weight);
// The font for widgets that draw text themselves (the same font).
inline QFont nsFont(ZRTextStyle style) {
    return font(style);
}
// The height of one line of the style for layout (1.2 × its size; Noto's own line is taller than
// the system font the sizes were drawn for).
int lineHeight(ZRTextStyle style);
// Makes the body style the application's default font (call once the application exists).
void installApplicationFont();
// Sets the style's font on a widget; nothing else changes.
void apply(QWidget* widget, ZRTextStyle style);
}  // namespace textstyle

}  // namespace zeto
