#pragma once
#include <QList>
#include <QString>
#include <optional>

// A tolerant single-pass reader of XHTML and HTML content files: tags, comments and the content
// of head, style and script go; block elements become line breaks; entities are decoded; the
// result is normalised.
namespace zeto {

QString htmlToText(const QString& html);

struct HTMLTag {
    std::optional<QString> name;  // lower-cased, without a namespace prefix
    bool isClosing = false;
    bool isSelfClosing = false;
    bool operator==(const HTMLTag&) const = default;
};
// The text between "<" and ">".
HTMLTag parseHTMLTag(const QString& tagText);
// The position after the element's closing tag (matched as a prefix, ASCII case-insensitively),
// the end of the text when that tag has no ">", or none when there is no closing tag.
std::optional<qsizetype> skipToClosingTag(const QList<char32_t>& scalars, qsizetype start,
                                          const QString& name);
std::optional<qsizetype> findScalarSequence(const QList<char32_t>& scalars, qsizetype start,
                                            const QList<char32_t>& pattern);
QString decodeHTMLEntities(const QString& text);
std::optional<QString> decodeHTMLEntity(const QString& name);

}  // namespace zeto
