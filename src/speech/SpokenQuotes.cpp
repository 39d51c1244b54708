#include "speech/SpokenQuotes.h"

namespace zeto {

namespace {
bool isSpokenQuote(QChar c) {
    switch (c.unicode()) {
        case 0x0022:
        case 0x201C:
        case 0x201D:
        case 0x201F:
        case 0x2033:
        case 0x05F4:
        case 0xFF02:
            return true;
        default:
            return false;
    }
}
}  // namespace

QString neutralizeSpokenQuotes(const QString& text) {
    // All seven marks lie in the BMP, so a UTF-16 unit test is a scalar test.
    qsizetype first = 0;
    while (first < text.size() && !isSpokenQuote(text[first])) ++first;
    if (first == text.size())
        return text;
    QString result = text;
    for (qsizetype i = first; i < result.size(); ++i) {
        if (isSpokenQuote(result[i]))
            result[i] = QLatin1Char(' ');
    }
    return result;
}

}  // namespace zeto
