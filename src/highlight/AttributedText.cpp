#include "highlight/AttributedText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace zeto {

AttributedText::AttributedText(QString text)
    : text_(std::move(text)), chars_(text_.size()), paragraphs_(text_.size()) {}

void AttributedText::addCharFormat(const TextRange& range, const QTextCharFormat& format) {
    const int from = std::max(0, range.location), to = std::min(length(), range.end());
    for (int i = from; i < to; ++i) chars_[i].merge(format);
}

void AttributedText::setParagraphFormat(const TextRange& range, const QTextBlockFormat& format) {
    if (text_.isEmpty()) {
        emptyParagraph_ = format;
        return;
    }
    const int from = std::max(0, range.location), to = std::min(length(), range.end());
    for (int i = from; i < to; ++i) paragraphs_[i] = format;
}

QTextCharFormat AttributedText::charFormatAt(int index) const {
    return index >= 0 && index < length() ? chars_[index] : QTextCharFormat();
}

QTextBlockFormat AttributedText::paragraphFormatAt(int index) const {
    if (text_.isEmpty())
        return emptyParagraph_;
    return index >= 0 && index < length() ? paragraphs_[index] : QTextBlockFormat();
}

std::optional<double> AttributedText::lineHeightMultiple(const QTextBlockFormat& format) {
    if (format.lineHeightType() != QTextBlockFormat::ProportionalHeight)
        return std::nullopt;
    return format.lineHeight() / 100.0;
}

void AttributedText::writeInto(QTextDocument& document) const {
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setBlockFormat(paragraphFormatAt(0));
    // The document would fold "\r\n" into one block boundary and so shift every later offset: the
    // "\r" of a pair is written as a zero-width space, a lone one as a boundary of its own.
    QString shown = text_;
    for (int k = 0; k < shown.size(); ++k)
        if (shown[k] == QLatin1Char('\r'))
            shown[k] = k + 1 < shown.size() && shown[k + 1] == QLatin1Char('\n')
                           ? QChar(0x200B)
                           : QChar(QChar::ParagraphSeparator);
    const auto breaks = [&](int k) {
        return shown[k] == QLatin1Char('\n') || shown[k] == QChar::ParagraphSeparator;
    };
    int i = 0;
    while (i < length()) {
        if (breaks(i)) {
            // The separator is a block boundary of its own: one position, like the character.
            const int next = i + 1;
            cursor.insertBlock(next < length() ? paragraphs_[next] : paragraphs_[i], chars_[i]);
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < length() && chars_[end] == chars_[i] && !breaks(end)) ++end;
        cursor.insertText(shown.mid(i, end - i), chars_[i]);
        i = end;
    }
    cursor.endEditBlock();
}

}  // namespace zeto
