/*
 * Plans streamed requests in two passes: words become tokens that carry a voice and a position in
 * the whole text, then the tokens are packed in order into pieces. Size and voice limits close a
 * piece before a token is added, while sentence ends and commas close it after. Words longer than
 * the cap are cut between graphemes beforehand, and makePiece merges neighbouring tokens of one
 * voice into a span.
 */
#include "speech/ProxyStreamPlan.h"

#include <QSet>
#include <algorithm>

#include "speech/SpeechTextChunking.h"

namespace zeto::ProxyStreamPlan {

namespace {

const QSet<QString>& closers() {
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (char16_t c : {u'"', u'\'', u'\u201D', u'\u2019', u'\u201C', u'\u201E', u'\u05F4', u')',
                           u']', u'}', u'\u00BB'})
            s.insert(QString(QChar(c)));
        return s;
    }();
    return set;
}

bool isSentenceEnd(const QString& c) {
    static const QSet<QString> set = [] {
        QSet<QString> s;
        for (char16_t e : {u'.', u'!', u'?', u'\u2026', u':', u';', u'\u05C3'})
            s.insert(QString(QChar(e)));
        return s;
    }();
    return set.contains(c);
}

// The last character of `text` that is not a closer; empty when there is none.
QString lastNonCloser(const QString& text) {
    // The boundaries include both ends of the text, so the last grapheme starts at the second to
    // last entry. Walking back finds the full stop in a text that ends with a full stop, a quote
    // and a bracket.
    const QList<int> bounds = graphemeBoundaries(text);
    for (int i = int(bounds.size()) - 2; i >= 0; --i) {
        const QString c = text.mid(bounds[i], bounds[i + 1] - bounds[i]);
        if (!closers().contains(c))
            return c;
    }
    return {};
}

}  // namespace

bool endsSentence(const QString& text) {
    if (text.isEmpty())
        return false;
    const QString last = lastNonCloser(text);
    // Text made only of closers leaves nothing to test and ends no sentence.
    return !last.isEmpty() && isSentenceEnd(last);
}

QList<Part> cut(const QString& word, int location, int length, int limit) {
    if (limit >= word.size())
        return {{word, location, length}};
    QList<Part> parts;
    const QList<int> bounds = graphemeBoundaries(word);
    QString buffer;
    int running = location;
    for (int i = 0; i + 1 < bounds.size(); ++i) {
        const QString c = word.mid(bounds[i], bounds[i + 1] - bounds[i]);
        // The check for an empty buffer lets a grapheme longer than the limit stand as a part of
        // its own instead of being split. With a limit of 4, ten one-unit letters at location 20
        // give parts at 20, 24 and 28 with lengths 4, 4 and 2.
        if (!buffer.isEmpty() && buffer.size() + c.size() > limit) {
            parts.push_back({buffer, running, int(buffer.size())});
            running += int(buffer.size());
            buffer.clear();
        }
        buffer += c;
    }
    if (!buffer.isEmpty())
        parts.push_back({buffer, running, int(buffer.size())});
    return parts;
}

Piece makePiece(const QList<Token>& tokens, int characterCount) {
    Piece piece;
    piece.characterCount = characterCount;
    for (const Token& token : tokens) {
        if (!piece.spans.isEmpty() && piece.spans.last().voice == token.voice) {
            Span& span = piece.spans.last();
            span.text += QLatin1Char(' ') + token.text;
            // The range runs to the token's end in the source and so keeps the original spacing,
            // while the text gets one space. Tokens at 0 to 3 and 6 to 9 give a range of length 9
            // but 7 units of text.
            span.sourceRange.length = token.range.end() - span.sourceRange.location;
        } else {
            piece.spans.push_back({token.text, token.voice, token.range});
        }
        if (!token.text.isEmpty())
            for (const TextRange& word : wordRanges(token.text, token.range.location))
                piece.words.push_back(word);
    }
    return piece;
}

QList<Piece> pieces(const QList<SpeechRun>& runs, int firstLimit, int maxLimit, int maxSpans,
                    const VoiceChooser& voice, ProxyTTSTier tier) {
    QList<Token> tokens;
    for (const SpeechRun& run : runs) {
        const QString runVoice = voice(tier, run.script);
        for (const SeparatedWord& word : splitWordsWithRanges(run.text))
            for (const Part& part :
                 cut(word.text, word.range.location, word.range.length, maxLimit))
                tokens.push_back(
                    {part.text, {run.globalOffset + part.location, part.length}, runVoice});
    }

    QList<Piece> finished;
    QList<Token> current;
    int length = 0;
    int spans = 0;
    auto close = [&] {
        if (!current.isEmpty())
            finished.push_back(makePiece(current, length));
        current.clear();
        length = 0;
        spans = 0;
    };
    for (const Token& token : tokens) {
        const int n = int(token.text.size());
        // The budget triples for each finished piece. Limits of 40 and 300 give targets of 40, 120
        // and 300, ceilings of 60, 180 and 300, and thresholds of 16, 48 and 120. The loop stops
        // at the cap, so many pieces cannot overflow it.
        long long budget = firstLimit;
        for (qsizetype i = 0; i < finished.size() && budget < maxLimit; ++i) budget *= 3;
        const int target = int(std::min<long long>(budget, maxLimit));
        const int ceiling = std::min(target + target / 2, maxLimit);
        const int threshold = (2 * target) / 5;

        if (!current.isEmpty()) {
            // The extra 1 is the space that joins the token to the piece.
            if (length + n + 1 > ceiling)
                close();
            else if (token.voice != current.last().voice && spans >= maxSpans)
                close();
        }
        if (current.isEmpty()) {
            spans = 1;
            length = n;
        } else if (token.voice == current.last().voice) {
            length += n + 1;
        } else {
            // Each change of voice opens a span, so voices A, B, A count as three.
            spans += 1;
            length += n + 1;
        }
        current.push_back(token);

        const QString last = lastNonCloser(token.text);
        if (last.isEmpty())
            continue;
        const bool sentence = isSentenceEnd(last);
        // A sentence end is enough from two fifths of the target on; from the full target a comma
        // will do as well. With neither, the piece grows until the ceiling closes it.
        if (length >= threshold && sentence)
            close();
        else if (length >= target && (last == u"," || last == u"\u060C" || sentence))
            close();
    }
    close();
    return finished;
}

}  // namespace zeto::ProxyStreamPlan
