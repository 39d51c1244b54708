#include "foundation/TextDirection.h"

#include <QStringView>

#include "foundation/Localization.h"

namespace zeto {

TextDirection textdirection::detect(const QString& text) {
    for (const char32_t scalar : QStringView(text).toUcs4()) {
        if ((scalar >= 0x0590 && scalar <= 0x05FF) || (scalar >= 0xFB1D && scalar <= 0xFB4F) ||
            (scalar >= 0x0600 && scalar <= 0x06FF))
            return TextDirection::rtl;
        switch (QChar::category(scalar)) {
            case QChar::Letter_Uppercase:
            case QChar::Letter_Lowercase:
            case QChar::Letter_Titlecase:
            case QChar::Letter_Modifier:
            case QChar::Letter_Other: return TextDirection::ltr;
            default: break;
        }
    }
    return TextDirection::ltr;
}

QString withDirectionMark(const QString& text) {
    if (text.isEmpty() || Localization::shared().language != AppLanguage::hebrew) return text;
    return text + QChar(0x200F);
}

Qt::LayoutDirection interfaceLayoutDirection() {
    return Localization::shared().language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                  : Qt::LeftToRight;
}

QTextOption& applyInterfaceDirection(QTextOption& style) {
    const bool rtl = interfaceLayoutDirection() == Qt::RightToLeft;
    style.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    style.setAlignment(rtl ? Qt::AlignRight : Qt::AlignLeft);
    return style;
}

QString isolated(const QString& text) {
    return QChar(0x2068) + text + QChar(0x2069);
}

QString leftToRightIsolated(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

}  // namespace zeto
