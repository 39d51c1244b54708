#pragma once
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// The text arithmetic of the AT-SPI backend, apart from the bus: the units applications count in
// and the boxes Qt's bridge gives.
namespace zeto::accessibility {

// GTK and most toolkits count code points; our offsets count UTF-16 units of the same text.
// Past the end of the text, the end. An offset inside a surrogate pair counts that character.
qsizetype utf16Offset(const QString& text, qsizetype codePoints);
qsizetype codePointOffset(const QString& text, qsizetype utf16Units);

// A word's box from the boxes Qt's bridge gives each of its characters (`chars`, in logical
// order); nothing when no character has a box.
std::optional<QRectF> qtWordBox(const QString& chars, const QList<QRectF>& boxes);

// The characters of a word (indexes into `chars`) whose boxes `qtWordBox` needs: the first two
// and the last when every character has the same strong direction, else every one.
QList<qsizetype> qtBoxedCharacters(const QString& chars);

}  // namespace zeto::accessibility
