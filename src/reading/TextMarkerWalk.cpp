/*
 * Walks from the start of the selection one word end at a time until enough letters are gathered
 * or a limit stops it. The constructor places the cursor and fixes the deadline; walkSlice then
 * calls nextWord repeatedly. Cursor, counts and outcome persist between calls, so a later slice
 * goes on where the last one ended, and once an outcome is set walkSlice returns an empty list.
 */
#include "reading/TextMarkerWalk.h"

#include "reading/WordBoxAligner.h"

namespace zeto {

QString TextMarkerWalk::rawValue(Outcome o) {
    switch (o) {
        case Outcome::completed:
            return QStringLiteral("completed");
        case Outcome::capped:
            return QStringLiteral("capped");
        case Outcome::timedOut:
            return QStringLiteral("timedOut");
        case Outcome::stalled:
            return QStringLiteral("stalled");
        case Outcome::unsupported:
            return QStringLiteral("unsupported");
        case Outcome::cancelled:
            return QStringLiteral("cancelled");
    }
    return {};
}

TextMarkerWalk::TextMarkerWalk(std::shared_ptr<TextMarkerProvider> provider, int targetLetters,
                               std::function<Clock::time_point()> now, Clock::duration budget)
    : provider_(std::move(provider)),
      targetLetters_(std::max(1, targetLetters)),
      now_(std::move(now)) {
    // Set before the provider is asked, so the time its selection takes counts against the budget.
    deadline_ = now_() + budget;
    std::optional<TextMarkerRange> selected =
        provider_ ? provider_->selectedMarkerRange() : std::nullopt;
    if (selected)
        cursor_ = provider_->startMarker(*selected);
    if (!cursor_)
        outcome_ = Outcome::unsupported;
}

namespace {
bool isAlnum(char32_t c) {
    return QChar::isLetterOrNumber(c);
}

// Works on whole code points, so a surrogate pair is not split. Only the ends are trimmed:
// "(it's)" becomes "it's".
QString trimmedToAlnum(const QString& s) {
    const auto scalars = s.toUcs4();
    qsizetype b = 0, e = scalars.size();
    while (b < e && !isAlnum(scalars[b])) ++b;
    while (e > b && !isAlnum(scalars[e - 1])) --e;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()) + b, e - b);
}
}  // namespace

TextMarkerWalk::Step TextMarkerWalk::nextWord() {
    if (!cursor_) {
        outcome_ = Outcome::stalled;
        return {true, {}};
    }
    const std::optional<TextMarker> end = provider_->nextWordEnd(*cursor_);
    // An unchanged marker would give the same stretch again on each step, so it ends the walk.
    if (!end || provider_->isSameMarker(*end, *cursor_)) {
        outcome_ = Outcome::stalled;
        return {true, {}};
    }
    std::optional<TextMarkerRange> range = provider_->markerRange(*cursor_, *end);
    if (!range) {
        outcome_ = Outcome::stalled;
        return {true, {}};
    }
    // Moved on before the text is looked at, so a stretch of punctuation is passed over and not
    // met again.
    cursor_ = end;
    const QString string = provider_->string(*range).value_or(QString());
    const auto key = WordBoxAligner::normalize(string);
    if (key.isEmpty())
        return {false, {}};
    letters_ += int(key.size());
    walked_ += 1;
    const auto scalars = string.toUcs4();
    if (!scalars.isEmpty() &&
        WordBoxAligner::normalize(
            QString::fromUcs4(reinterpret_cast<const char32_t*>(scalars.constData()), 1))
            .isEmpty()) {
        // The stretch begins with a character that normalize reduces to nothing, such as one
        // before the word, which would widen the box. The range is narrowed to start at the word
        // itself; if the provider cannot give that, the wide one is kept.
        if (auto start = provider_->previousWordStart(*end))
            if (auto narrowed = provider_->markerRange(*start, *end))
                range = narrowed;
    }
    const QRectF box = provider_->bounds(*range).value_or(QRectF());
    return {false, MarkerWord{trimmedToAlnum(string), *range, box}};
}

QList<MarkerWord> TextMarkerWalk::walkSlice(int size) {
    QList<MarkerWord> slice;
    while (!outcome_) {
        // A full slice ends without an outcome, so the next call continues the walk.
        if (slice.size() >= size)
            break;
        if (walked_ >= limit) {
            outcome_ = Outcome::capped;
            break;
        }
        if (!(now_() < deadline_)) {
            outcome_ = Outcome::timedOut;
            break;
        }
        Step step = nextWord();
        if (step.ended)
            break;
        if (step.word)
            slice.append(*step.word);
        // Tested after the append, so the word that reaches the target is part of the slice.
        if (letters_ >= targetLetters_) {
            outcome_ = Outcome::completed;
            break;
        }
    }
    return slice;
}

}  // namespace zeto
