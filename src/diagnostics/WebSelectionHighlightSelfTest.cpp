/*
 * Checks the path that turns a spoken selection into on-screen word boxes, from rectangle flipping
 * and word alignment up to the asynchronous highlighter and the choice of route. The check
 * functions print one line per result through report and return whether their results passed. The
 * lower-level checks call the aligner and the walk directly, while the highlighter checks start a
 * real WebSelectionHighlighter on a fake page and collect its callbacks in a shared Capture. Those
 * callbacks arrive only while this thread runs its event loop, so a check must go through pump or
 * waitFor between an action and its assertion. Expected boxes come from the fake page's own
 * rectangles, flipped to bottom-left coordinates.
 */
#include "diagnostics/WebSelectionHighlightSelfTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <limits>
#include <memory>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/FakeTextMarkerProvider.h"
#include "platform/screen/ScreenCoordinates.h"
#include "reading/TextWords.h"
#include "reading/WebSelectionHighlighter.h"
#include "reading/WordBoxAligner.h"

namespace zeto::WebSelectionHighlightSelfTest {

// Hands ok back so that a caller can write all &= report(...). That operator does not
// short-circuit, so the checks after a failed one still run and print.
bool report(bool ok, const QString& label) {
    printLine(QStringLiteral("  ") + (ok ? QStringLiteral("ok  ") : QStringLiteral("FAIL")) +
              QStringLiteral(" ") + label);
    return ok;
}

// Compares position and size separately, each within half a point, so rounding in a conversion
// passes. A difference of exactly 0.5 already fails.
bool rectsMatch(const QRectF& a, const QRectF& b) {
    return std::abs(a.x() - b.x()) < 0.5 && std::abs(a.y() - b.y()) < 0.5 &&
           std::abs(a.width() - b.width()) < 0.5 && std::abs(a.height() - b.height()) < 0.5;
}

namespace {

using Map = QHash<QString, QList<int>>;

// Keys each match by its word and its start in the text, as in "the@12", because a repeated word
// alone would overwrite its earlier entry. A word the aligner left out has no key, and value()
// then gives an empty list that equals no expected index list.
Map alignmentMap(const QString& text, const QStringList& page) {
    Map map;
    for (const auto& m : WordBoxAligner::align(text, page))
        map.insert(text.mid(m.range.location, m.range.length) + QLatin1Char('@') +
                       QString::number(m.range.location),
                   m.sourceIndices);
    return map;
}

// True when word i of the text was matched to page word i and to nothing else. An empty list
// passes too, so callers must check the count as well.
bool isIdentity(const QList<WordBoxAligner::Match>& matches) {
    for (int i = 0; i < matches.size(); ++i)
        if (matches[i].sourceIndices != QList<int>{i})
            return false;
    return true;
}

// An empty list passes, so this has to be paired with a check of the words themselves.
bool allBoxed(const QList<MarkerWord>& words) {
    for (const MarkerWord& w : words)
        if (w.bounds.width() <= 0 || w.bounds.height() <= 0)
            return false;
    return true;
}

QStringList texts(const QList<MarkerWord>& words) {
    QStringList out;
    for (const MarkerWord& w : words) out << w.text;
    return out;
}

// Runs the event loop for the whole time, whatever arrives. It is for checks that something does
// not happen, where there is no condition to wait for.
void pump(int ms) {
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// How many times a check of elapsed time is tried before it fails.
constexpr int kTimingTries = 3;

// Polls the condition between short rounds of event processing, and returns at once without
// handling events if it already holds. The last call after the loop decides the result, so a
// condition met in the final round still counts.
bool waitFor(const std::function<bool()>& condition, int ms = 2000) {
    QDeadlineTimer until(ms);
    while (!condition() && !until.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Records what a highlighter reports. It is held by shared_ptr because the callbacks keep a
// reference of their own, which lets it outlive the scope of the check if the highlighter does.
struct Capture {
    struct Delivery {
        QList<Word> words;
        QString text;
        std::optional<screen::Screen> screen;
    };
    // In order of arrival. The checks expect a later delivery to repeat the earlier words and add
    // to them, so the last one is the full current state.
    QList<Delivery> published;
    QStringList unavailable;
    // What the highlighter gets when it asks for the text being spoken. Absent means that this
    // text is not known yet, which holds back publishing.
    std::optional<QString> text;
    // Gives an empty list before the first delivery, so wait conditions can call it at any time.
    QList<Word> lastWords() const {
        return published.isEmpty() ? QList<Word>{} : published.last().words;
    }
};

std::unique_ptr<WebSelectionHighlighter> makeHighlighter(std::shared_ptr<Capture> capture) {
    // The callbacks are set here, before a caller can reach begin, so no report is lost.
    // currentText reads the capture on each call, which lets a check supply or change the text
    // after the start.
    auto h = std::make_unique<WebSelectionHighlighter>();
    h->currentText = [capture] { return capture->text; };
    h->onWords = [capture](const QList<Word>& w, const QString& t,
                           const std::optional<screen::Screen>& s) {
        capture->published.append({w, t, s});
    };
    h->onUnavailable = [capture](const QString& r) { capture->unavailable.append(r); };
    return h;
}

// Taken from the real screen layout, since the live highlighter is not handed a height by these
// checks. The expected boxes have to be flipped with the height of the machine the test runs on.
qreal primaryHeight() {
    return screen::ScreenLayout::current().primaryHeight();
}

// The selection sits between other words, so a walk that starts too early or runs too far shows up
// as "Before" or "After" in its result.
const QString kPage = QStringLiteral("Before. Hello, world! Read here now. After text");
const QString kSelected = QStringLiteral("Hello, world! Read here now.");

}  // namespace

bool checkCoordinates() {
    bool all = true;
    // A fixed height and made-up displays keep these checks independent of the screens that are
    // connected. The frames have a bottom-left origin, so the third one, at y -600, reaches below
    // the primary display.
    const qreal h = 900;
    const QList<QRectF> frames = {QRectF(0, 0, 1440, 900), QRectF(-1920, 0, 1920, 1080),
                                  QRectF(1440, -600, 1280, 800)};
    // Flipping gives y = height - y - rectangle height: 900 - 100 - 20 = 780. The x and the size
    // do not change.
    all &=
        report(rectsMatch(screen::flipped(QRectF(100, 100, 50, 20), h), QRectF(100, 780, 50, 20)),
               QStringLiteral("AX top-left to AppKit bottom-left on the primary display"));
    // Checks the flipped rectangle and the chosen display together, since a wrong flip could still
    // fall inside the right frame. An absent choice fails before it is dereferenced.
    auto landsOn = [&](const QRectF& ax, const QRectF& flippedExpected, const QRectF& frame) {
        const QRectF f = screen::flipped(ax, h);
        const auto chosen =
            WebSelectionHighlighter::screenFrameForWords({Word{"w", {0, 1}, f}}, frames);
        return rectsMatch(f, flippedExpected) && chosen && *chosen == frame;
    };
    // y -100 becomes 900 + 100 - 20 = 980, which is above the primary's 900 but within the left
    // display's 1080.
    all &= report(
        landsOn(QRectF(-1000, -100, 50, 20), QRectF(-1000, 980, 50, 20), frames[1]),
        QStringLiteral(
            "a word above the primary's top on a display to the left lands on that display"));
    // y 1000 becomes 900 - 1000 - 20 = -120, inside the third frame, which spans -600 to 200.
    all &= report(
        landsOn(QRectF(1500, 1000, 40, 20), QRectF(1500, -120, 40, 20), frames[2]),
        QStringLiteral("a word on a display below and right of the primary lands on that display"));
    // Both words are in top-left coordinates, as the walk reports them, and have no scroll offset
    // of their own.
    const QList<MarkerWord> walked = {MarkerWord{"one", {}, QRectF(100, 100, 30, 20)},
                                      MarkerWord{"two", {}, QRectF(140, 100, 30, 20)}};
    const auto matches = WordBoxAligner::align("one two", {"one", "two"});
    // The live shift of -40 moves the first word from y 100 to 60, and flipping gives 900 - 60 -
    // 20 = 820. The second word spans x 140 to 170 and so passes the visible frame's right edge at
    // 150. It loses its box but keeps its place in the list and its range, start 4 and length 3.
    const auto boxed =
        WebSelectionHighlighter::boxedWords("one two", matches, walked, {QPointF(), QPointF()},
                                            QPointF(0, -40), QRectF(0, 0, 150, 500), h);
    all &= report(
        boxed.size() == 2 && rectsMatch(boxed[0].bounds, QRectF(100, 820, 30, 20)) &&
            !boxed[1].hasBox() && boxed[1].range == (TextRange{4, 3}),
        QStringLiteral(
            "a scrolled page shifts every box; a word outside the visible frame gets no box"));
    // The first rectangle is where the word is now, the second where it was walked. Half a point
    // gives no shift, while -20 against 10 gives -30, so upward scrolls are negative in top-left
    // coordinates.
    const auto small =
        WebSelectionHighlighter::scrollShift(QRectF(10.5, 10, 5, 5), QRectF(10, 10, 5, 5));
    const auto real =
        WebSelectionHighlighter::scrollShift(QRectF(10, -20, 5, 5), QRectF(10, 10, 5, 5));
    all &= report(!small && real && *real == QPointF(0, -30),
                  QStringLiteral("under a point is not a scroll; 30 points is"));
    return all;
}

bool checkWordAligner() {
    bool all = true;
    // The count is checked along with the order because an aligner that drops the last words would
    // still look like an identity.
    auto identity = [](const QString& text, const QStringList& page, int count) {
        const auto m = WordBoxAligner::align(text, page);
        return m.size() == count && isIdentity(m);
    };
    all &= report(identity("Hello, world! It's 3.5 o'clock.",
                           {"Hello", "world", "It's", "3.5", "o'clock"}, 5),
                  QStringLiteral("aligner: English with punctuation, an apostrophe and a decimal"));
    all &= report(
        identity(QStringLiteral(u"שלום לכולם, קוראים יחד היום."),
                 {QStringLiteral(u"שלום"), QStringLiteral(u"לכולם"), QStringLiteral(u"קוראים"),
                  QStringLiteral(u"יחד"), QStringLiteral(u"היום")},
                 5),
        QStringLiteral("aligner: Hebrew with punctuation"));
    all &= report(identity(QStringLiteral(u"שָׁלוֹם עוֹלָם"),
                           {QStringLiteral(u"שלום"), QStringLiteral(u"עולם")}, 2),
                  QStringLiteral("aligner: Hebrew read with nikud, page without"));
    all &= report(identity(QStringLiteral(u"Read ZetoReader בעברית, 2026 now."),
                           {"Read", "ZetoReader", QStringLiteral(u"בעברית"), "2026", "now"}, 5),
                  QStringLiteral("aligner: Hebrew, English and digits mixed"));
    // The page has no first "and", so its words are the0 cat1 the2 dog3 and4 the5 bird6. The "and"
    // at 8 must stay unmatched instead of taking page word 4, which belongs to the "and" at 20
    // after "dog".
    const Map repeated = alignmentMap("the cat and the dog and the bird",
                                      {"the", "cat", "the", "dog", "and", "the", "bird"});
    all &= report(
        repeated.value("the@0") == QList<int>{0} && repeated.value("the@12") == QList<int>{2} &&
            repeated.value("the@24") == QList<int>{5} && !repeated.contains("and@8") &&
            repeated.value("and@20") == QList<int>{4} && repeated.value("bird@28") == QList<int>{6},
        QStringLiteral("aligner: repeated words keep their order when the page lacks one of them"));
    // The partial word "llo" must still find "hello", and the word after it must not slip by one.
    const Map mid = alignmentMap("llo world", {"hello", "world"});
    all &= report(mid.value("llo@0") == QList<int>{0} && mid.value("world@4") == QList<int>{1},
                  QStringLiteral("aligner: a selection that starts mid-word"));
    // One text word may map to several page words, which is why a match carries a list of indices.
    // Both pieces are needed for a box that covers the whole word.
    const Map split = alignmentMap("ZetoReader reads", {"Zeto", "Reader", "reads"});
    all &= report(split.value("ZetoReader@0") == QList<int>({0, 1}) &&
                      split.value("reads@11") == QList<int>{2},
                  QStringLiteral("aligner: a word the browser splits in two gets both pieces"));
    const Map extra = alignmentMap("one two three", {"one", "inserted", "two", "three"});
    all &= report(extra.value("one@0") == QList<int>{0} && extra.value("two@4") == QList<int>{2} &&
                      extra.value("three@8") == QList<int>{3},
                  QStringLiteral("aligner: a word only the page has is skipped"));
    all &= report(WordBoxAligner::align("alpha beta gamma", {"delta", "epsilon"}).isEmpty(),
                  QStringLiteral("aligner: different text aligns nothing"));
    // Only seven different words in 2000 places, so nearly every word has many possible partners.
    // This is a demanding input for an aligner that compares repeats.
    QStringList page;
    for (int i = 0; i < 2000; ++i) page << QStringLiteral("word%1").arg(i % 7);
    // The fastest of a few tries: a busy machine can stop this thread for longer than the whole
    // alignment takes, while an aligner that is too slow is slow every time.
    qint64 ms = std::numeric_limits<qint64>::max();
    qsizetype matched = 0;
    // Stops at the first try under 250 ms, so a normal run aligns once.
    for (int attempt = 0; attempt < kTimingTries && ms >= 250; ++attempt) {
        QElapsedTimer t;
        t.start();
        const auto big = WordBoxAligner::align(page.join(' '), page);
        ms = std::min(ms, t.elapsed());
        matched = big.size();
    }
    all &=
        report(matched == 2000 && ms < 250, QStringLiteral("aligner: 2000 words in %1 ms").arg(ms));
    return all;
}

bool checkWalk() {
    bool all = true;
    // The walk is told how much text to cover as a normalized length, not a number of words. The
    // lower bound of 1 keeps the target positive even if normalizing left nothing.
    const int target = std::max(1, int(WordBoxAligner::normalize(kSelected).size()));
    // Makes a new provider for each block, because the blocks change the provider's state.
    auto page = [] {
        auto p = std::make_shared<FakeTextMarkerProvider>(kPage, 100, 100, 400);
        p->select(kSelected);
        return p;
    };
    {
        auto p = page();
        TextMarkerWalk walk(p, target);
        const auto words = walk.walkSlice(100);
        const auto world = p->rect("world", 0);
        // The exact word list shows both that the walk began at the selection and that it ended
        // before "After". The box of "world" is compared with the page's own rectangle, so a box
        // widened by the comma or space before it fails.
        all &= report(walk.outcome() == TextMarkerWalk::Outcome::completed &&
                          texts(words) == QStringList({"Hello", "world", "Read", "here", "now"}) &&
                          allBoxed(words) && world && rectsMatch(words[1].bounds, *world),
                      QStringLiteral("walk: stops once the selection is covered; boxes the word, "
                                     "not the space or comma before it"));
    }
    {
        auto p = page();
        TextMarkerWalk walk(p, target);
        const auto first = walk.walkSlice(2);
        // No outcome yet means the walk is unfinished. Two of the five words are read at this
        // point, and the next slice must go on with "Read" without repeating or skipping one.
        const bool open = !walk.outcome();
        const auto second = walk.walkSlice(100);
        all &= report(texts(first) == QStringList({"Hello", "world"}) && open &&
                          texts(second) == QStringList({"Read", "here", "now"}) &&
                          walk.outcome() == TextMarkerWalk::Outcome::completed,
                      QStringLiteral("walk: resumes where the last slice stopped"));
    }
    {
        auto p = page();
        // A target of 1000 is more than the page holds, so only the cap of 3 words can end this
        // walk early.
        TextMarkerWalk walk(p, 1000);
        walk.limit = 3;
        const auto words = walk.walkSlice(100);
        all &= report(walk.outcome() == TextMarkerWalk::Outcome::capped && words.size() == 3,
                      QStringLiteral("walk: stops at the word cap"));
    }
    {
        // The text is 400 words long and the target is out of reach, so the time budget is what
        // has to stop the walk.
        auto p = std::make_shared<FakeTextMarkerProvider>(
            QStringLiteral("slow page ").repeated(200), 100, 100, 400);
        p->costPerQuery = 0.01;
        const auto origin = TextMarkerWalk::Clock::time_point{};
        // Time is read from the provider's own clock, in seconds, so the result does not depend on
        // how fast the machine is. At 0.01 per query, 200 ms is used up after about 20 queries.
        // The check accepts at most 25, which leaves room for the queries of a word already begun.
        auto clock = [p, origin] {
            return origin + std::chrono::duration_cast<TextMarkerWalk::Clock::duration>(
                                std::chrono::duration<double>(p->clock));
        };
        TextMarkerWalk walk(p, 10000, clock, std::chrono::milliseconds(200));
        const auto words = walk.walkSlice(1000);
        all &= report(
            walk.outcome() == TextMarkerWalk::Outcome::timedOut && words.size() < 10 &&
                p->queries < 26,
            QStringLiteral("walk: a slow browser stops at the time budget (%1 words, %2 queries)")
                .arg(words.size())
                .arg(p->queries.load()));
    }
    {
        auto p =
            std::make_shared<FakeTextMarkerProvider>(QStringLiteral("short page."), 100, 100, 400);
        // The target is larger than the page, so the walk runs out of text. The two words found
        // are still returned along with the stalled outcome.
        TextMarkerWalk walk(p, 1000);
        const auto words = walk.walkSlice(100);
        all &= report(walk.outcome() == TextMarkerWalk::Outcome::stalled && words.size() == 2,
                      QStringLiteral("walk: stops at the end of the page"));
    }
    {
        auto p = page();
        // Without a selection the walk has no place to start, and it must say so instead of
        // reading from the top of the page.
        p->selection.reset();
        TextMarkerWalk walk(p, 10);
        const auto words = walk.walkSlice(100);
        all &= report(walk.outcome() == TextMarkerWalk::Outcome::unsupported && words.isEmpty(),
                      QStringLiteral("walk: no selection as markers is reported as unsupported"));
    }
    return all;
}

bool checkHighlighter() {
    bool all = true;
    const QString selection = QStringLiteral("Select this text on the page and read it aloud now.");
    // The ranges a speech engine would report, used below to play the part of the spoken position.
    const QList<TextRange> spoken = textwords::wordRanges(selection);
    const qreal h = primaryHeight();
    auto page = [&] {
        auto p = std::make_shared<FakeTextMarkerProvider>(
            QStringLiteral("Header. Select this text on the page and read it aloud now. Footer."),
            100, 100, 400);
        p->select(selection);
        // A visible frame much larger than the text, so no word loses its box until a check makes
        // the frame smaller.
        p->frame = QRectF(0, 0, 2000, 2000);
        return p;
    };
    {
        auto capture = std::make_shared<Capture>();
        capture->text = selection;
        auto hl = makeHighlighter(capture);
        auto p = page();
        hl->begin(selection, [p] { return p; });
        // The result is not used because the report below tests the same size. A timeout therefore
        // shows up as a failed check.
        waitFor([&] { return capture->lastWords().size() == spoken.size(); });
        const auto last = capture->lastWords();
        const QRectF select = screen::flipped(*p->rect("Select", 0), h);
        // A machine without a screen has none to name, so the screen is only required when the
        // layout has one. The first delivery is examined because the display must be known from
        // the start.
        const bool screenNamed =
            screen::ScreenLayout::current().isEmpty() ||
            (!capture->published.isEmpty() && capture->published.first().screen);
        all &=
            report(last.size() == spoken.size() && capture->published.last().text == selection &&
                       rectsMatch(last.first().bounds, select) && capture->unavailable.isEmpty() &&
                       screenNamed,
                   QStringLiteral(
                       "highlighter: %1 of %2 words boxed after speech started, in %3 deliveries")
                       .arg(last.size())
                       .arg(spoken.size())
                       .arg(capture->published.size()));

        const int before = int(capture->published.size());
        // The page moves 40 up in top-left coordinates, where y falls. After flipping, the same
        // move raises y by 40, hence the opposite sign in the expected box.
        p->shift = QPointF(0, -40);
        // The fake page does not announce the scroll. The change of spoken word is what makes the
        // highlighter measure again.
        hl->wordDidChange(spoken[2]);
        const bool moved = waitFor([&] { return capture->published.size() > before; });
        all &= report(
            moved && rectsMatch(capture->lastWords().first().bounds, select.translated(0, 40)),
            QStringLiteral("highlighter: a scrolled page moves every box by the scroll"));

        const int before2 = int(capture->published.size());
        // The visible area now begins at y 75, and the page is still shifted up by 40, so the
        // first word lies above it. The word must remain in the list without a box, since the list
        // still stands for the whole text.
        p->frame = QRectF(0, 75, 2000, 2000);
        hl->wordDidChange(spoken[3]);
        const bool gone = waitFor([&] { return capture->published.size() > before2; });
        all &= report(gone && !capture->lastWords().first().hasBox(),
                      QStringLiteral("highlighter: a word scrolled out of the page gets no box"));
        hl->cancel();
    }
    {
        auto capture = std::make_shared<Capture>();
        auto hl = makeHighlighter(capture);
        auto p =
            std::make_shared<FakeTextMarkerProvider>(QStringLiteral(u"שלום עולם"), 100, 100, 400);
        hl->begin(QStringLiteral(u"שלום עולם"), [p] { return p; });
        // Silence can only be shown by letting time pass. The text is absent here, so anything
        // published in this time would be based on the wrong characters.
        pump(150);
        const bool quiet = capture->published.isEmpty();
        // The pointed text is longer than the page's plain text. The published ranges have to
        // follow the spoken text, while the boxes come from the page.
        capture->text = QStringLiteral(u"שָׁלוֹם עוֹלָם");
        hl->wordDidChange(TextRange{0, 5});
        waitFor([&] { return !capture->published.isEmpty(); });
        int boxed = 0;
        for (const Word& w : capture->lastWords()) boxed += w.hasBox() ? 1 : 0;
        all &= report(
            quiet && !capture->published.isEmpty() && boxed == 2 && capture->unavailable.isEmpty(),
            QStringLiteral("highlighter: waits for the pointed (nikud) text, then boxes it"));
    }
    {
        bool ok = true;
        // Variant 0 has no provider at all, variant 1 has one without a selection, and variant 2
        // finds words but gets no bounds for them.
        for (int variant = 0; variant < 3; ++variant) {
            auto capture = std::make_shared<Capture>();
            capture->text = selection;
            auto hl = makeHighlighter(capture);
            auto p = std::make_shared<FakeTextMarkerProvider>(selection, 100, 100, 400);
            if (variant == 1)
                p->selection.reset();
            if (variant == 2)
                p->answersBounds = false;
            // The return type is spelled out because the two return statements have different
            // types, which a lambda cannot deduce on its own.
            hl->begin(selection, [p, variant]() -> std::shared_ptr<TextMarkerProvider> {
                if (variant == 0)
                    return nullptr;
                return p;
            });
            waitFor([&] { return !capture->unavailable.isEmpty(); });
            // Leaves time for a second report, so the check for exactly one can fail if the
            // highlighter gives up twice.
            pump(20);
            ok = ok && capture->unavailable.size() == 1 && capture->published.isEmpty();
        }
        all &= report(ok, QStringLiteral("highlighter: no markers, no marker selection, or no "
                                         "bounds hand over to the reading pane"));
    }
    {
        QStringList words;
        for (int i = 0; i < 240; ++i) words << QStringLiteral("word%1").arg(i % 9);
        const QString text = words.join(' ');
        // The fastest of a few starts, each on a highlighter of its own: a busy machine can stop
        // this thread for longer than 5 ms, while a start that does the walk itself is slow every
        // time.
        double startMs = std::numeric_limits<double>::max();
        bool ok = false;
        qsizetype deliveries = 0;
        // Goes on until one try passes in full. The time, the empty capture at the start and the
        // deliveries must all be right in the same try.
        for (int attempt = 0; attempt < kTimingTries && !ok; ++attempt) {
            auto capture = std::make_shared<Capture>();
            capture->text = text;
            auto hl = makeHighlighter(capture);
            auto p = std::make_shared<FakeTextMarkerProvider>(text, 100, 100, 800);
            QElapsedTimer t;
            t.start();
            hl->begin(text, [p] { return p; });
            // Taken in nanoseconds and divided, since elapsed() counts whole milliseconds and the
            // limit is only 5.
            const double ms = t.nsecsElapsed() / 1e6;
            startMs = std::min(startMs, ms);
            // Read before the event loop runs again, so it shows whether begin itself published
            // anything.
            const bool noneYet = capture->published.isEmpty();
            waitFor([&] { return capture->lastWords().size() == 240; });
            const int firstCount =
                capture->published.isEmpty() ? 0 : int(capture->published.first().words.size());
            deliveries = capture->published.size();
            // The first delivery must hold exactly the first slice of 16 words, and more than two
            // deliveries show that the rest came in parts, not all at once at the end.
            ok = ms < 5 && noneYet && deliveries > 2 && firstCount == 16 &&
                 capture->lastWords().size() == 240;
            hl->cancel();
        }
        all &= report(ok, QStringLiteral("highlighter: start returns in %1 ms; 240 words arrive in "
                                         "%2 deliveries, the first of %3")
                              .arg(startMs, 0, 'f', 2)
                              .arg(deliveries)
                              .arg(16));
    }
    {
        auto capture = std::make_shared<Capture>();
        capture->text = selection;
        auto hl = makeHighlighter(capture);
        const QString many = QStringLiteral("many words here ").repeated(300);
        auto p = std::make_shared<FakeTextMarkerProvider>(many, 100, 100, 400);
        hl->begin(many, [p] { return p; });
        // Cancelled before this thread handles events again, so a result already queued by the
        // walk must be dropped too. The 900 words make it likely that the walk is still busy.
        hl->cancel();
        pump(150);
        all &= report(capture->published.isEmpty() && capture->unavailable.isEmpty(),
                      QStringLiteral("highlighter: a cancelled walk publishes nothing"));
    }
    return all;
}

bool checkScrollDuringWalk() {
    bool all = true;
    QStringList parts;
    for (int i = 0; i < 30; ++i) parts << QStringLiteral("word%1").arg(i);
    const QString text = parts.join(' ');
    const QList<TextRange> spoken = textwords::wordRanges(text);
    auto capture = std::make_shared<Capture>();
    capture->text = text;
    auto hl = makeHighlighter(capture);
    auto p = std::make_shared<FakeTextMarkerProvider>(text, 100, 100, 600);
    p->frame = QRectF(0, 0, 4000, 4000);
    // One word past the first slice of 16, so the walk stops inside its second slice. That gives a
    // fixed moment to scroll the page between the two.
    p->holdAtWordEnd = 17;
    hl->begin(text, [p] { return p; });
    const bool firstSlice = waitFor([&] { return capture->lastWords().size() == 16; });
    // The shift has to come before the release, or the second slice could be measured at the old
    // position. The release is not tied to firstSlice, so the walk is let go even when the wait
    // timed out.
    p->shift = QPointF(0, 40);
    p->gate.release();
    waitFor([&] { return capture->lastWords().size() == 30; });
    const qreal h = primaryHeight();
    // Asks the page for its rectangles at the time of the check instead of keeping earlier ones,
    // so the expected boxes are those after the scroll. The size is tested first because the loop
    // indexes all 30 words.
    auto wherePageIs = [&](const QList<Word>& words) {
        if (words.size() != 30)
            return false;
        for (int i = 0; i < 30; ++i) {
            const auto r = p->rect(QStringLiteral("word%1").arg(i), 0);
            if (!r || !rectsMatch(words[i].bounds, screen::flipped(*r, h)))
                return false;
        }
        return true;
    };
    const QList<Word> a = capture->lastWords();
    all &= report(firstSlice && wherePageIs(a),
                  QStringLiteral("scroll during walk: once the second slice lands, both slices sit "
                                 "where the page is now"));
    // Word 2 is from the first slice, measured before the scroll, and word 19 from the second,
    // measured after it. Each must be judged against its own starting position, or one of them
    // would move the boxes by 40 again.
    hl->wordDidChange(spoken[2]);
    // A fixed pause, since a correct highlighter may have nothing new to publish here and a wait
    // for a delivery would time out.
    pump(250);
    const QList<Word> b = capture->lastWords();
    const bool bOk = wherePageIs(b);
    hl->wordDidChange(spoken[19]);
    pump(250);
    const QList<Word> c = capture->lastWords();
    all &= report(
        bOk && wherePageIs(c),
        QStringLiteral(
            "scroll during walk: no box is shifted twice when a word from either slice is spoken"));
    // Compares the lists exactly, without the half-point tolerance used above. The test for an
    // empty list matters because three empty lists would also be equal.
    all &=
        report(!a.isEmpty() && a == b && b == c,
               QStringLiteral(
                   "scroll during walk: boxes stay put while the page does (no back and forth)"));
    hl->cancel();
    return all;
}

bool checkRoute() {
    struct Case {
        bool accessibility;
        int boxes;
        bool markers;
        SelectionHighlightRoute expected;
    };
    // With boxes present the markers make no difference, and they count only when there are none.
    // The last row shows that text not obtained through accessibility goes to the pane even if
    // markers exist.
    const Case cases[] = {{true, 12, true, SelectionHighlightRoute::wordBoxes},
                          {true, 12, false, SelectionHighlightRoute::wordBoxes},
                          {true, 0, true, SelectionHighlightRoute::textMarkers},
                          {true, 0, false, SelectionHighlightRoute::readingPane},
                          {false, 0, false, SelectionHighlightRoute::readingPane},
                          {false, 0, true, SelectionHighlightRoute::readingPane}};
    bool ok = true;
    // The function's first argument is the opposite of the accessibility column. After a mismatch
    // the remaining rows are not evaluated, and the one report for the table does not tell which
    // row failed.
    for (const Case& c : cases)
        ok = ok && selectionHighlightRoute(!c.accessibility, c.boxes > 0, c.markers) == c.expected;
    return report(ok, QStringLiteral("route: boxes first, then text markers, else the reading pane "
                                     "(the ⌘C copy always the pane)"));
}

}  // namespace zeto::WebSelectionHighlightSelfTest
