/*
 * Walks the text by grapheme, collecting into three buffers: other text, the current Hebrew run,
 * and neutral characters whose side is still undecided. Joined in order, the segments give the
 * input back.
 */
#include "reading/NikudSegmenter.h"

#include <QTextBoundaryFinder>

namespace zeto::NikudSegmenter {

namespace {
enum class Kind { hebrew, latin, neutral };

// The first Hebrew or Latin code point decides for the grapheme; digits, punctuation and other
// scripts are neutral.
Kind kindOf(QStringView character) {
    for (char32_t c : character.toUcs4()) {
        if ((c >= 0x0590 && c <= 0x05FF) || (c >= 0xFB1D && c <= 0xFB4F))
            return Kind::hebrew;
        if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0xC0 && c <= 0x24F))
            return Kind::latin;
    }
    return Kind::neutral;
}
}  // namespace

QList<Segment> segments(const QString& text) {
    QList<Segment> out;
    QString other, hebrew, pending;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next != -1;
         next = graphemes.toNextBoundary()) {
        const QStringView ch = QStringView(text).mid(start, next - start);
        start = next;
        if (ch.isEmpty())
            continue;
        switch (kindOf(ch)) {
            // After Hebrew, a neutral waits in pending until the next letter shows which side it
            // belongs to.
            case Kind::neutral:
                (hebrew.isEmpty() ? other : pending) += ch;
                break;
            case Kind::hebrew:
                if (!other.isEmpty()) {
                    out.append({other, false});
                    other.clear();
                }
                // More Hebrew follows, so the waiting neutrals join the run: "HE, HE" stays one
                // segment.
                hebrew += pending;
                pending.clear();
                hebrew += ch;
                break;
            case Kind::latin:
                if (!hebrew.isEmpty()) {
                    out.append({hebrew, true});
                    hebrew.clear();
                    // Latin ends the run, and the waiting neutrals go to the other text: "HE, ab"
                    // splits into "HE" and ", ab".
                    other += pending;
                    pending.clear();
                }
                other += ch;
                break;
        }
    }
    // Neutrals left at the end stay outside the Hebrew segment.
    if (!hebrew.isEmpty()) {
        out.append({hebrew, true});
        other += pending;
    }
    if (!other.isEmpty())
        out.append({other, false});
    return out;
}

}  // namespace zeto::NikudSegmenter
