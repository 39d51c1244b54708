#pragma once
#include <QString>

namespace zeto {

// Every double quotation mark becomes a space, so on-device voices do not read quotes aloud. Each
// mark is one UTF-16 unit, like the space, so every offset into the text stays valid.
QString neutralizeSpokenQuotes(const QString& text);

}  // namespace zeto
