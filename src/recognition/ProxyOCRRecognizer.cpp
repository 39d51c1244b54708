/*
 * Encodes a capture as PNG in memory, has the client recognise it and rebuilds the text from the
 * returned words, so that each word's range fits the string it belongs to. Without words the
 * reply's own text is passed on with no boxes.
 */
#include "recognition/ProxyOCRRecognizer.h"

#include <QBuffer>

#include "platform/log/Log.h"
#include "recognition/OCRError.h"
#include "recognition/TesseractTSV.h"
#include "recognition/WordBoxMapping.h"

namespace zeto {

// Words "Hi" and "there" of line a, then "Bye" of line b, give "Hi there\nBye" with ranges
// starting at 0, 3 and 9. Only neighbours are compared, so a line that comes back after another
// starts anew.
RecognizedText ProxyOCRRecognizer::assemble(const QList<ProxyOCRWord>& words, double imageWidth,
                                            double imageHeight, const QRectF& captureRect) {
    RecognizedText out;
    // Unset until a first word is kept, which differs from a word whose line is an empty string.
    std::optional<QString> previousLine;
    for (const ProxyOCRWord& word : words) {
        const QString text = stripBidiControls(word.text);
        // Skipped before a separator is added, so a word made only of bidi controls leaves no
        // double space.
        if (text.isEmpty())
            continue;
        if (previousLine)
            out.string += word.line == *previousLine ? QLatin1Char(' ') : QLatin1Char('\n');
        // Taken after the separator, or the range would start one character early.
        const int location = int(out.string.size());
        out.string += text;
        out.words.append(Word{text, TextRange{location, int(text.size())},
                              mapPixelBox(QRectF(word.x, word.y, word.width, word.height),
                                          imageWidth, imageHeight, captureRect)});
        previousLine = word.line;
    }
    return out;
}

RecognizedText ProxyOCRRecognizer::recognize(const CaptureResult& capture) {
    QByteArray png;
    QBuffer buffer(&png);
    if (capture.image.isNull() || !buffer.open(QIODevice::WriteOnly) ||
        !capture.image.save(&buffer, "PNG"))
        throw OCRError::requestFailed(QStringLiteral("could not encode image for premium OCR"));
    const ProxyOCRClient::Result reply = client_.recognize(png);
    // Checked before the words: a blank text means no result even if words came with it.
    if (reply.text.trimmed().isEmpty())
        throw OCRError::noText();
    if (reply.words.isEmpty()) {
        qCInfo(log::ocr()).noquote()
            << QStringLiteral(u"Premium OCR: %1 chars, server sent no word geometry — pane-only")
                   .arg(reply.text.size());
        return {reply.text, {}};
    }
    RecognizedText text =
        assemble(reply.words, capture.image.width(), capture.image.height(), capture.rect);
    // Counted for the log only; words without a box stay in the result.
    const auto empty = std::count_if(text.words.begin(), text.words.end(),
                                     [](const Word& w) { return !w.hasBox(); });
    qCInfo(log::ocr()).noquote() << QStringLiteral(
                                        "Premium OCR: %1 chars, %2 words, %3 with empty bounds")
                                        .arg(text.string.size())
                                        .arg(text.words.size())
                                        .arg(empty);
    return text;
}

}  // namespace zeto
