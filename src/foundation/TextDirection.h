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

// An interface string as it is shown: in a Hebrew interface a non-empty string gets U+200F in
// front, so its paragraph runs right to left whatever its first letter ("ZetoReader פועל" starts
// at the right); a string with no right-to-left letter is also kept left to right inside, so
// "HTTP 404." keeps its full stop at its end. Marking a marked string changes nothing.
QString withDirectionMark(const QString& text);
// True when the text has a right-to-left letter outside any isolate it holds.
bool hasRightToLeftLetter(const QString& text);
// The paragraph direction of the user's own text (a document title, a preview): its first
// strong letter decides, not the interface.
Qt::LayoutDirection contentDirection(const QString& text);

// Right-to-left with right alignment for a Hebrew interface, else left-to-right with left alignment.
QTextOption& applyInterfaceDirection(QTextOption& style);
Qt::LayoutDirection interfaceLayoutDirection();

}  // namespace zeto
