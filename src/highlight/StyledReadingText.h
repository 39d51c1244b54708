#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextBlockFormat>

#include "app/foundation/TextDirection.h"
#include "highlight/AttributedText.h"
#include "speech/TextRange.h"
#include "speech/TextScript.h"

// The reading pane's text in its dyslexia-friendly style: a dyslexia font for Latin letters, a
// Hebrew reading font for Hebrew, extra letter, word and line spacing and, with bionic reading,
// the first part of every word in bold. And the rule every pane text follows: each paragraph
// takes the direction and alignment of its first letter.
namespace zeto {

struct StyledTextRun {
    TextRange range;
    TextScript script = TextScript::latin;
    bool bold = false;
    bool operator==(const StyledTextRun&) const = default;
};

// How many leading units of a word of `length` UTF-16 units bionic reading sets in bold.
int bionicPrefixLength(int length);

// The text cut into runs of one script and one weight, covering it without gaps.
QList<StyledTextRun> styledTextRuns(const QString& text, bool bionic);

// Exactly the text (same offsets) in the dyslexia style; `font` is the pane's font at its size.
AttributedText readingPaneAttributedString(const QString& text, const QFont& font, bool bionic,
                                           const QColor& ink, double letterSpacing,
                                           double wordSpacing, double lineHeightMultiple);

// Gives every paragraph its own copy of `base` with the direction and alignment of its first
// letter (right-to-left and right-aligned for Hebrew).
void applyParagraphDirections(AttributedText& text, const QTextBlockFormat& base);
// The direction of each "\n"-separated line, empty lines included.
QList<TextDirection> lineDirections(const QString& text);

// The ranges of a text's paragraphs, each with its terminator.
QList<TextRange> paragraphRanges(const QString& text);

}  // namespace zeto
