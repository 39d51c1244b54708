#include "foundation/TextDirection.h"

#include <QStringView>
#include <algorithm>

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

bool hasRightToLeftLetter(const QString& text) {
    int isolates = 0;
    for (const char32_t scalar : QStringView(text).toUcs4()) {
        switch (QChar::direction(scalar)) {
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
                ++isolates;
                break;
            case QChar::DirPDI:
                isolates = std::max(0, isolates - 1);
                break;
            case QChar::DirR:
            case QChar::DirAL:
                if (isolates == 0 && scalar != 0x200F)
                    return true;
                break;
            default:
                break;
        }
    }
    return false;
}

QString withDirectionMark(const QString& text) {
    constexpr QChar rlm(0x200F);
    if (text.isEmpty() || Localization::shared().language != AppLanguage::hebrew ||
        text.startsWith(rlm))
        return text;
    // A leading mark, not a trailing one: Qt's labels and text layouts take a paragraph's
    // direction from its first strong character, and a mark at the end only moves the full stop.
    if (hasRightToLeftLetter(text))
        return rlm + text;
    return rlm + leftToRightIsolated(text);
}

Qt::LayoutDirection contentDirection(const QString& text) {
    return textdirection::detect(text) == TextDirection::rtl ? Qt::RightToLeft : Qt::LeftToRight;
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
