#pragma once
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <optional>

#include "speech/TextRange.h"

class QTextDocument;

namespace zeto {

// A text with character and paragraph formats per UTF-16 unit: what the reading pane shows,
// built apart from any view and then written into the text view's document (one document
// position per unit, so offsets stay those of the text).
class AttributedText {
public:
    explicit AttributedText(QString text = {});

    const QString& string() const { return text_; }
    int length() const { return int(text_.size()); }

    // Adds the format's properties over the range (clamped to the text); later ones win.
    void addCharFormat(const TextRange& range, const QTextCharFormat& format);
    // Replaces the paragraph format of every unit in the range; on an empty text, the format of
    // the one empty paragraph.
    void setParagraphFormat(const TextRange& range, const QTextBlockFormat& format);

    QTextCharFormat charFormatAt(int index) const;
    QTextBlockFormat paragraphFormatAt(int index) const;

    // Replaces the document's contents with this text and its formats.
    void writeInto(QTextDocument& document) const;

    // The stroke width of a synthetic bold face (negative: filled and outlined), as a percentage of
    // the font size; drawn through the format's text outline.
    static constexpr int kStrokeWidthProperty = QTextFormat::UserProperty + 1;
    // The line-height multiple of a paragraph format, when it has one.
    static std::optional<double> lineHeightMultiple(const QTextBlockFormat& format);

private:
    QString text_;
    QList<QTextCharFormat> chars_;
    QList<QTextBlockFormat> paragraphs_;
    QTextBlockFormat emptyParagraph_;
};

}  // namespace zeto
