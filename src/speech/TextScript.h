#pragma once
#include <QStringView>

namespace zeto {

enum class TextScript { hebrew, latin, neutral };

namespace textscript {

// The script of a whole text: Hebrew unless Latin letters outnumber Hebrew scalars; neutral with
// neither.
TextScript detect(QStringView text);

// The script of one Unicode scalar, by the same two ranges.
TextScript ofScalar(char32_t scalar);

}  // namespace textscript
}  // namespace zeto
