/*
 * Finds screen boxes for the words of a selection by walking text markers on a one-thread queue
 * and posting results back to the main thread. begin makes the provider, the first slice follows,
 * and deliver publishes what has arrived and queues the next slice until the walk reports an
 * outcome. The job is main-thread state except for its walkState, which belongs to the queue. A
 * generation counter, bumped by begin, cancel and the destructor, lets late results be recognised
 * and dropped. While words are spoken, wordDidChange remeasures the current one and republishes
 * all boxes if the page has moved.
 */
#include "reading/WebSelectionHighlighter.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

#include "foundation/PostToMain.h"
#include "platform/log/Log.h"

namespace zeto {

QString rawValue(SelectionHighlightRoute route) {
    switch (route) {
        case SelectionHighlightRoute::wordBoxes:
            return QStringLiteral("wordBoxes");
        case SelectionHighlightRoute::textMarkers:
            return QStringLiteral("textMarkers");
        case SelectionHighlightRoute::readingPane:
            return QStringLiteral("readingPane");
    }
    return {};
}

// The order of the tests is the priority: a copied selection goes to the reading pane even when it
// has boxed words, and boxed words win over an element that could be walked.
SelectionHighlightRoute selectionHighlightRoute(bool copied, bool anyBoxedWord, bool hasElement) {
    if (copied)
        return SelectionHighlightRoute::readingPane;
    if (anyBoxedWord)
        return SelectionHighlightRoute::wordBoxes;
    if (hasElement)
        return SelectionHighlightRoute::textMarkers;
    return SelectionHighlightRoute::readingPane;
}

// The anchor is the first walked word with a non-empty box. Measuring it again after a later slice
// tells how far the page has scrolled since the anchor was found.
struct WebSelectionHighlighter::WalkState {
    std::optional<TextMarkerWalk> walk;
    struct Anchor {
        TextMarkerRange range;
        QRectF bounds;
        QPointF shift;
    };
    std::optional<Anchor> anchor;
};

struct WebSelectionHighlighter::Job {
    int generation = 0;
    std::shared_ptr<TextMarkerProvider> provider;
    QElapsedTimer started;
    QList<MarkerWord> sourceWords;
    QPointF shift;
    // Parallel to sourceWords: entry i is the shift in force when word i was measured. Both lists
    // must grow together, or boxes move by the wrong amount.
    QList<QPointF> walkShifts;
    std::optional<QRectF> visibleFrame;
    std::optional<QString> alignedText;
    // Number of source words behind `matches`; -1 means nothing has been aligned yet.
    int alignedCount = -1;
    QList<WordBoxAligner::Match> matches;
    std::optional<TextMarkerWalk::Outcome> walkOutcome;
    std::optional<qint64> firstBoxesAfterMs;
    // Set once the finished walk has been judged, so the verdict and its log line come once per
    // job.
    bool decided = false;
    // True while a remeasurement of the spoken word is on its way, which limits them to one at a
    // time.
    bool verifying = false;
    std::optional<QRectF> screenFrame;
    // Queue side only.
    std::shared_ptr<WalkState> walkState = std::make_shared<WalkState>();
};

namespace {
bool nonEmpty(const QRectF& r) {
    return r.width() > 0 && r.height() > 0;
}

}  // namespace

// One thread makes tasks run one after another, so walkState needs no lock.
WebSelectionHighlighter::WebSelectionHighlighter(QObject* parent) : QObject(parent) {
    queue_.setMaxThreadCount(1);
    queue_.setObjectName(QStringLiteral("app.zetoreader.text-markers"));
}

// Bumping the generation makes posted results stale. The wait then lets queued tasks finish before
// QObject's destructor clears the QPointers they hold.
WebSelectionHighlighter::~WebSelectionHighlighter() {
    ++generation_;
    job_.reset();
    queue_.waitForDone();
}

screen::ScreenLayout WebSelectionHighlighter::layout() const {
    return screenLayout ? screenLayout() : screen::ScreenLayout::current();
}

// Needs both the same job object and the same generation; a null job is not current.
bool WebSelectionHighlighter::isCurrent(const std::shared_ptr<Job>& job) const {
    return job && job_ == job && job->generation == generation_;
}

// Work already queued still runs, but its result is dropped on arrival and no further slice is
// queued. onUnavailable is not called.
void WebSelectionHighlighter::cancel() {
    ++generation_;
    job_.reset();
}

// The job exists only after the provider has come back from the queue; until then hasJob() is
// false and wordDidChange does nothing. The target length is counted in normalized letters, the
// same unit the aligner compares.
void WebSelectionHighlighter::begin(const QString& text,
                                    std::function<std::shared_ptr<TextMarkerProvider>()> factory) {
    ++generation_;
    job_.reset();
    const int g = generation_;
    const int target = int(WordBoxAligner::normalize(text).size());
    QPointer<WebSelectionHighlighter> self(this);
    queue_.start([self, factory, g, target] {
        // The factory runs on the queue, not on the caller's thread. An empty factory counts as
        // having no provider.
        std::shared_ptr<TextMarkerProvider> provider = factory ? factory() : nullptr;
        postToMain(self, [provider, g, target](WebSelectionHighlighter& h) {
            // There is no job to compare yet, so the bare generation decides whether a newer begin
            // or cancel has overtaken this one.
            if (h.generation_ != g)
                return;
            if (!provider) {
                h.job_.reset();
                if (h.onUnavailable)
                    h.onUnavailable(QStringLiteral("no text markers on the focused element"));
                return;
            }
            auto job = std::make_shared<Job>();
            job->generation = g;
            job->provider = provider;
            // Started after the provider was built, so the logged times leave that out.
            job->started.start();
            h.job_ = job;
            h.runFirstSlice(job, target);
        });
    });
}

// Kept short (16 against 96 for later slices) so that the first boxes appear early. This slice
// also reads the visible frame and creates the walk that later slices continue.
void WebSelectionHighlighter::runFirstSlice(std::shared_ptr<Job> job, int targetLetters) {
    QPointer<WebSelectionHighlighter> self(this);
    auto provider = job->provider;
    auto state = job->walkState;
    // Copied here so that the queue does not read the `now` member, which belongs to the main
    // thread.
    auto clock = now;
    queue_.start([self, job, provider, state, clock, targetLetters] {
        Slice slice;
        slice.visibleFrame = provider->visibleFrame();
        state->walk.emplace(provider, targetLetters, clock);
        slice.words = state->walk->walkSlice(kFirstSlice);
        for (const MarkerWord& w : slice.words)
            if (nonEmpty(w.bounds)) {
                state->anchor = WalkState::Anchor{w.range, w.bounds, QPointF()};
                break;
            }
        slice.shift = QPointF();
        slice.outcome = state->walk->outcome();
        postToMain(self, [job, slice](WebSelectionHighlighter& h) { h.deliver(job, slice); });
    });
}

// Requires that the first slice has run, since it dereferences state->walk. deliver guarantees
// this by queuing a slice only after the previous one has arrived.
void WebSelectionHighlighter::runLaterSlice(std::shared_ptr<Job> job) {
    QPointer<WebSelectionHighlighter> self(this);
    auto provider = job->provider;
    auto state = job->walkState;
    queue_.start([self, job, provider, state] {
        Slice slice;
        slice.words = state->walk->walkSlice(kLaterSlice);
        if (!state->anchor) {
            for (const MarkerWord& w : slice.words)
                if (nonEmpty(w.bounds)) {
                    state->anchor = WalkState::Anchor{w.range, w.bounds, QPointF()};
                    break;
                }
            // Without an anchor no earlier word had a box, so there is nothing to move and the
            // shift starts at zero.
            slice.shift = QPointF();
        } else {
            // If the anchor was at y 300 and is now at 180, the slice reports a shift of -120. If
            // it can't be measured, shift stays unset and deliver keeps the job's last one.
            const std::optional<QRectF> current = provider->bounds(state->anchor->range);
            if (current && nonEmpty(*current)) {
                slice.shift = scrollShift(*current, state->anchor->bounds).value_or(QPointF()) +
                              state->anchor->shift;
            }
        }
        slice.outcome = state->walk->outcome();
        postToMain(self, [job, slice](WebSelectionHighlighter& h) { h.deliver(job, slice); });
    });
}

// Runs on the main thread. The shift is stored before walkShifts is extended, because the new
// words were measured under the new shift, not the old one.
void WebSelectionHighlighter::deliver(const std::shared_ptr<Job>& job, const Slice& slice) {
    if (!isCurrent(job))
        return;
    if (slice.visibleFrame)
        job->visibleFrame = slice.visibleFrame;
    if (slice.shift)
        job->shift = *slice.shift;
    job->sourceWords += slice.words;
    for (int i = 0; i < slice.words.size(); ++i) job->walkShifts.append(job->shift);
    job->walkOutcome = slice.outcome;
    publish(job);
    // Currency is checked again because publish can drop the job, through judge or through a
    // callback that calls cancel or begin.
    if (!job->walkOutcome && isCurrent(job))
        runLaterSlice(job);
}

// Called when a slice arrives, when the text changes and when the page moves. Without a current
// text nothing is published, though the walk goes on.
void WebSelectionHighlighter::publish(const std::shared_ptr<Job>& job) {
    const std::optional<QString> text = currentText ? currentText() : std::nullopt;
    if (!text)
        return;
    // Alignment is the costly step, so it is redone only for a new text or more source words.
    // Comparing the count is enough because sourceWords is only appended to; a mere scroll reuses
    // the matches.
    if (!job->alignedText || *job->alignedText != *text ||
        job->alignedCount != job->sourceWords.size()) {
        QStringList tokens;
        for (const MarkerWord& w : job->sourceWords) tokens << w.text;
        job->matches = WordBoxAligner::align(*text, tokens);
        job->alignedText = *text;
        job->alignedCount = int(job->sourceWords.size());
    }
    // judge may call onUnavailable, which can start or cancel a read, so the generation is checked
    // after it.
    if (!judge(job) || job->matches.isEmpty() || job->generation != generation_)
        return;
    if (!job->firstBoxesAfterMs)
        job->firstBoxesAfterMs = job->started.elapsed();
    const screen::ScreenLayout screens = layout();
    const QList<Word> words = boxedWords(*text, job->matches, job->sourceWords, job->walkShifts,
                                         job->shift, job->visibleFrame, screens.primaryHeight());
    std::optional<screen::Screen> screen;
    QList<QRectF> frames;
    for (const screen::Screen& s : screens.screens()) frames.append(s.frame);
    // The screen is passed on only when its frame differs from the last one reported; an empty
    // optional therefore does not mean that the words left the screen.
    if (const auto frame = screenFrameForWords(words, frames);
        frame && (!job->screenFrame || *job->screenFrame != *frame)) {
        job->screenFrame = frame;
        for (const screen::Screen& s : screens.screens())
            if (s.frame == *frame)
                screen = s;
    }
    if (onWords)
        onWords(words, *text, screen);
}

QList<Word> WebSelectionHighlighter::boxedWords(const QString& text,
                                                const QList<WordBoxAligner::Match>& matches,
                                                const QList<MarkerWord>& sourceWords,
                                                const QList<QPointF>& walkShifts, QPointF shift,
                                                const std::optional<QRectF>& visibleFrame,
                                                qreal primaryHeight) {
    QList<Word> words;
    for (const WordBoxAligner::Match& m : matches) {
        QRectF un;
        bool have = false;
        for (int s : m.sourceIndices) {
            QRectF piece = sourceWords.value(s).bounds;
            if (!nonEmpty(piece))
                continue;
            // Only the movement since this piece was measured is applied: walked under a shift of
            // -120 with the job now at -200, it moves by -80.
            piece.translate(shift - walkShifts.value(s, QPointF()));
            if (!have) {
                un = piece;
                have = true;
            } else if (piece.top() < un.bottom() && un.top() < piece.bottom()) {
                // Pieces must overlap vertically to be joined. With a first piece from 100 to 120
                // and a second from 125 to 145, the word keeps just the first, rather than a box
                // spanning both lines.
                un = un.united(piece);
            }
        }
        QRectF box;
        // The centre is tested before flipping, while box and visible frame share the provider's
        // coordinates.
        if (have && (!visibleFrame || visibleFrame->contains(un.center())))
            box = screen::flipped(un, primaryHeight);
        // Words without a box are added too, so the result has one entry per match in the same
        // order.
        words.append(Word{text.mid(m.range.location, m.range.length), m.range, box});
    }
    return words;
}

// The first boxed word alone decides: if it meets no frame, later words are not tried. Right and
// bottom edges are exclusive, so with frames 0-1440 and 1440-2880 a centre at x 1440 falls in the
// second.
std::optional<QRectF> WebSelectionHighlighter::screenFrameForWords(const QList<Word>& words,
                                                                   const QList<QRectF>& frames) {
    for (const Word& w : words) {
        if (!w.hasBox())
            continue;
        const QPointF c = w.bounds.center();
        for (const QRectF& f : frames)
            if (c.x() >= f.left() && c.x() < f.right() && c.y() >= f.top() && c.y() < f.bottom())
                return f;
        for (const QRectF& f : frames)
            if (f.intersects(w.bounds))
                return f;
        return std::nullopt;
    }
    return std::nullopt;
}

// Compares top-left corners, so a change of size alone is no move. An offset of (0.6, 1) gives
// nothing, while (0, 1.5) is returned whole.
std::optional<QPointF> WebSelectionHighlighter::scrollShift(const QRectF& now, const QRectF& then) {
    if (!nonEmpty(now) || !nonEmpty(then))
        return std::nullopt;
    const QPointF d = now.topLeft() - then.topLeft();
    if (std::max(std::abs(d.x()), std::abs(d.y())) <= 1)
        return std::nullopt;
    return d;
}

// Returns true while the walk is still running and after a good verdict. False means the job has
// just been dropped, and the caller must publish nothing.
bool WebSelectionHighlighter::judge(const std::shared_ptr<Job>& job) {
    if (job->decided || !job->walkOutcome)
        return true;
    job->decided = true;
    // A match counts as boxed by its first source word; one whose box comes just from a later
    // piece is not counted.
    int boxed = 0;
    for (const WordBoxAligner::Match& m : job->matches)
        if (!m.sourceIndices.isEmpty() &&
            nonEmpty(job->sourceWords.value(m.sourceIndices.first()).bounds))
            ++boxed;
    if (boxed == 0) {
        const QString reason =
            *job->walkOutcome == TextMarkerWalk::Outcome::unsupported
                ? QStringLiteral("no selection as text markers")
                : QStringLiteral("text markers gave no boxes (%1, %2 words walked)")
                      .arg(TextMarkerWalk::rawValue(*job->walkOutcome))
                      .arg(job->sourceWords.size());
        unavailable(job->generation, reason);
        return false;
    }
    qCInfo(log::highlight(),
           "Selection highlight: text markers, %ld words boxed of %ld walked (%s, first boxes %ld "
           "ms, walk %ld ms)",
           long(boxed), long(job->sourceWords.size()),
           qUtf8Printable(TextMarkerWalk::rawValue(*job->walkOutcome)),
           long(job->firstBoxesAfterMs.value_or(0)), long(job->started.elapsed()));
    return true;
}

// The job is cleared before the callback, so a handler sees hasJob() as false and can call begin
// without its new state being wiped afterwards.
void WebSelectionHighlighter::unavailable(int generation, const QString& reason) {
    if (generation != generation_)
        return;
    job_.reset();
    if (onUnavailable)
        onUnavailable(reason);
}

// Either realigns, when the text has changed since the last alignment, or checks that the spoken
// word is still where its box says. The latter is how scrolling is noticed after the walk has
// ended.
void WebSelectionHighlighter::wordDidChange(TextRange spoken) {
    // A local copy keeps the job alive if a callback inside publish resets job_.
    std::shared_ptr<Job> job = job_;
    if (!isCurrent(job))
        return;
    const std::optional<QString> text = currentText ? currentText() : std::nullopt;
    if (text && (!job->alignedText || *job->alignedText != *text)) {
        publish(job);
        return;
    }
    if (job->verifying)
        return;
    // Binary search over the matches, ordered by location.
    int lo = 0, hi = int(job->matches.size()) - 1;
    std::optional<int> found;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const TextRange& r = job->matches[mid].range;
        // For a match 10-15 and spoken 12-14 this is 14 - 12 = 2, a hit; for spoken 15-20 it is 0,
        // a miss. The equal-location test below also accepts an empty spoken range.
        const int overlap = std::min(r.end(), spoken.end()) - std::max(r.location, spoken.location);
        if (overlap >= 1 || r.location == spoken.location) {
            found = mid;
            break;
        }
        if (r.location >= spoken.location)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    if (!found || job->matches[*found].sourceIndices.isEmpty())
        return;
    const int s = job->matches[*found].sourceIndices.first();
    // Copied because sourceWords may grow on the main thread while the task waits in the queue.
    const MarkerWord word = job->sourceWords.value(s);
    job->verifying = true;
    QPointer<WebSelectionHighlighter> self(this);
    auto provider = job->provider;
    queue_.start([self, job, provider, word, s] {
        const std::optional<QRectF> bounds = provider->bounds(word.range);
        const std::optional<QRectF> frame = provider->visibleFrame();
        postToMain(self, [job, bounds, frame, word, s](WebSelectionHighlighter& h) {
            if (!h.isCurrent(job))
                return;
            job->verifying = false;
            // Where the word should be now, using the job's shift at arrival, since a slice
            // delivered in between may have updated it.
            const QRectF expected =
                word.bounds.translated(job->shift - job->walkShifts.value(s, QPointF()));
            const std::optional<QPointF> delta =
                bounds ? scrollShift(*bounds, expected) : std::nullopt;
            if (frame) {
                const bool changed = !job->visibleFrame || *job->visibleFrame != *frame;
                job->visibleFrame = frame;
                // An unmoved word still needs a publish if the visible frame changed, because that
                // decides which boxes are shown.
                if (!delta) {
                    if (changed)
                        h.publish(job);
                    return;
                }
            } else if (!delta) {
                return;
            }
            // The difference is measured against the already shifted position, so it adds up: a
            // shift of -120 and a further -30 give -150.
            job->shift += *delta;
            h.publish(job);
        });
    });
}

}  // namespace zeto
