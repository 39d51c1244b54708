#pragma once
#include <QString>
#include <QTextOption>

namespace zeto {

enum class TextDirection { ltr, rtl };

namespace textdirection {
// The direction of a text, decided by its first Hebrew/Arabic scalar or letter of another script.
TextDirection detect(const QString& text);
}  // namespace textdirection

// The text as one first-strong isolate (U+2068 … U+2069), so a name or title set into a sentence
// keeps its own direction: "3.mp3" inside Hebrew does not read "mp3.3".
QString isolated(const QString& text);
// The text as a left-to-right isolate (U+2066 … U+2069): version numbers, key chords.
QString leftToRightIsolated(const QString& text);

// Appends U+200F to a non-empty interface string while the interface is Hebrew.
QString withDirectionMark(const QString& text);

// Right-to-left with right alignment for a Hebrew interface, else left-to-right with left alignment.
QTextOption& applyInterfaceDirection(QTextOption& style);
Qt::LayoutDirection interfaceLayoutDirection();

}  // namespace zeto
