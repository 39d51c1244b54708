/*
 * Maps each text style to a pixel size and weight, and builds the kit's fonts from them. Fonts and
 * line heights derive from the same size table, so a changed size reaches both.
 */
#include "designkit/ZRTextStyle.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <cmath>

namespace zeto {

QList<ZRTextStyle> allZRTextStyles() {
    return {ZRTextStyle::display, ZRTextStyle::title,   ZRTextStyle::headline, ZRTextStyle::body,
            ZRTextStyle::callout, ZRTextStyle::caption, ZRTextStyle::mono};
}

namespace textstyle {

int pixelSize(ZRTextStyle style) {
    switch (style) {
        case ZRTextStyle::display:
            return 28;
        case ZRTextStyle::title:
            return 20;
        case ZRTextStyle::headline:
            return 15;
        case ZRTextStyle::body:
            return 13;
        case ZRTextStyle::callout:
            return 12;
        case ZRTextStyle::caption:
            return 11;
        case ZRTextStyle::mono:
            return 12;
    }
    // Reached only by a value outside the enumerators; it gets the body size.
    return 13;
}

QFont::Weight weight(ZRTextStyle style) {
    switch (style) {
        case ZRTextStyle::display:
        case ZRTextStyle::title:
            return QFont::Bold;
        case ZRTextStyle::headline:
            return QFont::DemiBold;
        case ZRTextStyle::caption:
            return QFont::Medium;
        // Body, callout and mono.
        default:
            return QFont::Normal;
    }
}

bool monospacedDigits(ZRTextStyle style) {
    return style == ZRTextStyle::mono;
}

QFont font(ZRTextStyle style) {
    return font(style, weight(style));
}

QFont font(ZRTextStyle style, QFont::Weight w) {
    // Starts from the application's default font, so attributes not set below are inherited from
    // it.
    QFont f;
    // Noto Sans draws its lining figures at one width, so `mono` needs no other face.
    f.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    // A size in pixels does not vary with the screen's logical DPI, as one in points would.
    f.setPixelSize(pixelSize(style));
    f.setWeight(w);
    f.setStyleHint(QFont::SansSerif);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int lineHeight(ZRTextStyle style) {
    // Rounded to the nearest pixel: body is 13 × 1.2 = 15.6, so 16; caption is 11 × 1.2 = 13.2, so
    // 13.
    return static_cast<int>(std::lround(pixelSize(style) * 1.2));
}

void installApplicationFont() {
    QApplication::setFont(font(ZRTextStyle::body));
}

void apply(QWidget* widget, ZRTextStyle style) {
    widget->setFont(font(style));
}

}  // namespace textstyle
}  // namespace zeto
