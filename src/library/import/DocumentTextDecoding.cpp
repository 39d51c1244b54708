/*
 * Turns raw bytes into text by trying encodings in order of evidence, where a try counts only if
 * every byte decodes. A failed try falls through to the next one, and the last one cannot fail
 * because Latin-1 gives each byte a character.
 */
#include "library/import/DocumentTextDecoding.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <optional>

namespace zeto {

namespace {

std::optional<QString> decodeStrictly(QStringDecoder& decoder, QByteArrayView bytes) {
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The charset named near the top of the file, where XML and HTML put it.
QByteArray declaredCharset(const QByteArray& bytes) {
    static const QRegularExpression xml(
        QStringLiteral(R"(<\?xml[^>]*\bencoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression meta(
        QStringLiteral(R"(<meta\b[^>]*\bcharset\s*=\s*["']?([A-Za-z0-9._:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 maps bytes to characters one to one, so the patterns can search the head before its
    // real encoding is known. The XML declaration wins over a meta tag.
    const QString head = QString::fromLatin1(bytes.left(2048));
    for (const QRegularExpression* pattern : {&xml, &meta}) {
        const QRegularExpressionMatch match = pattern->match(head);
        if (match.hasMatch())
            return match.captured(1).toLatin1();
    }
    return {};
}

}  // namespace

QString decodeDocumentText(const QByteArray& bytes) {
    if (bytes.size() >= 2) {
        const auto first = quint8(bytes[0]), second = quint8(bytes[1]);
        if ((first == 0xFE && second == 0xFF) || (first == 0xFF && second == 0xFE)) {
            // Stateless makes a sequence cut off at the end an error instead of state kept for a
            // later call. The two mark bytes are skipped, so they do not end up in the text.
            QStringDecoder utf16(
                first == 0xFE ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                QStringConverter::Flag::Stateless);
            if (auto text = decodeStrictly(utf16, QByteArrayView(bytes).sliced(2)))
                return *text;
        }
    }
    if (bytes.size() >= 3 && quint8(bytes[0]) == 0xEF && quint8(bytes[1]) == 0xBB &&
        quint8(bytes[2]) == 0xBF) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        if (auto text = decodeStrictly(utf8, QByteArrayView(bytes).sliced(3)))
            return *text;
    }
    {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        if (auto text = decodeStrictly(utf8, bytes))
            return *text;
    }
    const QByteArray charset = declaredCharset(bytes);
    if (!charset.isEmpty()) {
        // The name comes from the file and may be unknown to Qt; the decoder is then invalid and
        // must not be used.
        QStringDecoder declared(charset.constData(), QStringConverter::Flag::Stateless);
        if (declared.isValid()) {
            if (auto text = decodeStrictly(declared, bytes))
                return *text;
        }
    }
    return QString::fromLatin1(bytes);
}

}  // namespace zeto
