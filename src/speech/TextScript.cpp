/*
 * Classifies single scalars by code range, then lets a text's scalars vote; digits, spaces and
 * punctuation such as commas have no vote.
 */
#include "speech/TextScript.h"

#include <QList>

namespace zeto::textscript {

TextScript ofScalar(char32_t c) {
    if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F))
        return TextScript::hebrew;
    if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0xC0 && c <= 0x24F))
        return TextScript::latin;
    return TextScript::neutral;
}

TextScript detect(QStringView text) {
    int hebrew = 0;
    int latin = 0;
    // UCS-4 joins surrogate pairs, so each scalar is counted once.
    for (uint scalar : text.toUcs4()) {
        switch (ofScalar(scalar)) {
            case TextScript::hebrew:
                ++hebrew;
                break;
            case TextScript::latin:
                ++latin;
                break;
            case TextScript::neutral:
                break;
        }
    }
    if (hebrew == 0 && latin == 0)
        return TextScript::neutral;
    // A tie goes to Hebrew: 3 against 3 is Hebrew, 2 against 3 Latin.
    return hebrew < latin ? TextScript::latin : TextScript::hebrew;
}

}  // namespace zeto::textscript
