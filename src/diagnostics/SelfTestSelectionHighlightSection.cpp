/*
 * Drives a reading session with made-up texts and word boxes, and checks which words reach the
 * pane and which the overlay draws. Each session scenario builds its own rig, starts one or more
 * reads and, where words matter, has an engine of the rig emit them; it then compares the
 * overlay's counters and the rig's recorded ranges or events with the expected ones. The
 * web-selection groups run first, and the session scenarios are skipped when there is no primary
 * screen. A failed check lowers the verdict but does not stop the checks that follow.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/ReadingSessionRig.h"
#include "diagnostics/SelfTestSections.h"
#include "diagnostics/WebSelectionHighlightSelfTest.h"
#include "platform/screen/ScreenCoordinates.h"
#include "reading/TextWords.h"

namespace zeto {

namespace {

bool printScenarioLine(bool ok, const QString& label) {
    return WebSelectionHighlightSelfTest::report(ok, label);
}

// Keeps the event loop turning for about this many milliseconds, so that queued calls and timers
// get their chance to run. A plain sleep would leave them waiting.
void runLoopFor(int ms) {
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Per-word boxes as the accessibility interface would give them for a selection on screen S.
QList<Word> selectionWordBoxes(const QString& text, bool rightToLeft, const screen::Screen& s) {
    // Boxes are 9 units wide per character, 18 high and 6 apart, all on the screen's middle line.
    // With a frame starting at 0, "Read this" gives boxes from 80 to 116 and from 122 to 158.
    QList<Word> out;
    const qreal y = s.frame.center().y();
    // The edge is where the next word begins in reading order: its left side in left-to-right
    // text, its right side in right-to-left text. With the frame's right at 1440, a four-letter
    // Hebrew word spans 1324 to 1360 and the next one ends at 1318.
    qreal edge = rightToLeft ? s.frame.right() - 80 : s.frame.left() + 80;
    for (const TextRange& r : textwords::wordRanges(text)) {
        const qreal w = 9.0 * r.length;
        QRectF box = rightToLeft ? QRectF(edge - w, y, w, 18) : QRectF(edge, y, w, 18);
        edge = rightToLeft ? box.left() - 6 : box.right() + 6;
        out.append(Word{text.mid(r.location, r.length), r, box});
    }
    return out;
}

// The overlay's rectangle is relative to the screen and the word boxes are global, so the frame's
// left is subtracted before comparing. On a screen starting at 1440, a word centred at 1600 is
// expected at 160. Only the horizontal centre is compared, to within half a unit; with no
// rectangle drawn the answer is false.
bool centredOnLast(const ReadingSessionRig& rig, const QList<Word>& words,
                   const screen::Screen& s) {
    const qreal expected = words.isEmpty() ? -1 : words.last().bounds.center().x() - s.frame.left();
    return rig.overlay->lastWordRect &&
           std::abs(rig.overlay->lastWordRect->center().x() - expected) < 0.5;
}

// Reads one text whose boxes are known from the start. It passes when the pane and the overlay
// each got as many updates as there are words, the last box sits on the last word, and the overlay
// is still showing.
bool withBoxes(const QString& language, const QString& text, bool rtl, TTSEngineKind kind,
               const screen::Screen& s) {
    ReadingSessionRig rig(kind);
    const QList<Word> words = selectionWordBoxes(text, rtl, s);
    rig.session->readText(text, words, s);
    (kind == TTSEngineKind::onDevice ? rig.onDevice : rig.cloud)->emitEveryWord();
    // The counts and the verdict are taken before stop(), so they describe the overlay at the end
    // of the words and not after the session was closed.
    const int u = rig.overlay->wordUpdates, n = int(words.size()), p = int(rig.wordRanges.size());
    const bool ok = p == n && u == p && centredOnLast(rig, words, s) && rig.overlay->hasWindow &&
                    rig.overlay->visible;
    rig.session->stop();
    return printScenarioLine(
        ok,
        QStringLiteral("%1 selection with boxes, %2: %3 of %4 words drawn on screen, pane got %5")
            .arg(language, rawValue(kind))
            .arg(u)
            .arg(n)
            .arg(p));
}

// The results are joined with &=, which does not short-circuit, so a failed scenario never keeps a
// later one from running. A new rig for each one starts the counters afresh.
bool runSessionScenarios(const screen::Screen& s) {
    bool all = true;
    all &=
        withBoxes("English", "Read this line aloud now please.", false, TTSEngineKind::onDevice, s);
    const QString hebrew = QStringLiteral(u"שלום לכולם, קוראים יחד היום.");
    all &= withBoxes("Hebrew", hebrew, true, TTSEngineKind::onDevice, s);
    all &= withBoxes("Hebrew", hebrew, true, TTSEngineKind::cloudBest, s);
    {
        ReadingSessionRig rig(TTSEngineKind::cloudBest);
        const QString text = "First sentence here. Second sentence follows.";
        const QList<Word> words = selectionWordBoxes(text, false, s);
        rig.session->readText(text, words, s);
        rig.session->skipForward();
        rig.cloud->emitEveryWord();
        // Start is the global offset of the first item in the engine's latest speak request.
        // "First sentence here. " is 21 characters long, so after the skip it must be 21; -1
        // stands for no request and fails the check.
        const int start = rig.cloud->spoken.isEmpty() || rig.cloud->spoken.last().isEmpty()
                              ? -1
                              : rig.cloud->spoken.last().first().globalOffset;
        std::optional<int> firstAfter, second;
        // The first range the pane got at or after that offset must be the range of "Second" in
        // the whole text. Ranges counted from the start of the second sentence would begin at 0
        // and miss both the word and its box.
        for (const TextRange& r : rig.wordRanges)
            if (r.location >= start) {
                firstAfter = r.location;
                break;
            }
        for (const Word& w : words)
            if (w.text == "Second")
                second = w.range.location;
        all &= printScenarioLine(
            start == 21 && firstAfter == second && centredOnLast(rig, words, s),
            QStringLiteral("cloud selection after a skip: boxes follow the global ranges"));
        rig.session->stop();
    }
    {
        // With an empty box list and no screen the session must still pass every word to the pane,
        // while the overlay stays hidden with a count of 0.
        ReadingSessionRig rig(TTSEngineKind::onDevice);
        const QString text = "A web page selection has text but no word boxes.";
        rig.session->readText(text, {}, std::nullopt);
        rig.onDevice->emitEveryWord();
        const int p = int(rig.wordRanges.size());
        all &= printScenarioLine(
            p == textwords::wordRanges(text).size() && rig.overlay->wordUpdates == 0 &&
                !rig.overlay->visible,
            QStringLiteral("selection without boxes: %1 words reach the pane, nothing is drawn on "
                           "screen (the pane is its only highlight)")
                .arg(p));
        rig.session->stop();
    }
    {
        // The second read starts without a stop() in between, so the replacing read must announce
        // itself in the same order as the first. The list is compared after stop(), which
        // therefore must add no event of its own.
        ReadingSessionRig rig(TTSEngineKind::onDevice);
        rig.session->readText("One reading.", {}, std::nullopt);
        rig.session->readText("A selection read that replaces it.", {}, std::nullopt);
        rig.session->stop();
        all &= printScenarioLine(
            rig.events == QStringList({"newReading", "readingText", "newReading", "readingText"}),
            QStringLiteral("a text read announces the new reading before its text (%1)")
                .arg(rig.events.join(',')));
    }
    // Only the overlay window reacts to the screens changing, and the rig's overlay only counts.
    printLine(
        QStringLiteral("  [skip] the on-screen box keeps drawing after a display change "
                       "mid-read (no overlay window to change screens under)"));
    {
        ReadingSessionRig rig(TTSEngineKind::cloudBest);
        // Set before readText() so that the first request to the cloud engine is the one that
        // fails.
        rig.cloud->failNextSpeak = QStringLiteral("cloud voice failed");
        const QString text = "Restart must keep the box on screen.";
        const QList<Word> words = selectionWordBoxes(text, false, s);
        rig.session->readText(text, words, s);
        rig.session->restart();
        // The on-device engine reports its finish after the restart, and the loop then runs for 50
        // ms. A session that took this for the end of the new reading would fail the isReading()
        // check below.
        rig.onDevice->finish();
        runLoopFor(50);
        // The third word, "keep", is the only one emitted here, so a count of exactly 1 shows that
        // the boxes given to readText() outlived the restart.
        rig.cloud->emitWord(words[2].range);
        all &= printScenarioLine(
            rig.session->isReading() && rig.overlay->visible && rig.overlay->wordUpdates == 1,
            QStringLiteral("a Restart that changes engine keeps the on-screen box"));
        rig.session->stop();
    }
    {
        ReadingSessionRig rig(TTSEngineKind::onDevice);
        const QString text = "A web page selection gets its boxes late.";
        const QList<Word> words = selectionWordBoxes(text, false, s);
        rig.session->readText(text, {}, std::nullopt);
        // The first word is spoken while no boxes are known, so the pane gets it and the overlay
        // must not.
        rig.onDevice->emitWord(words[0].range);
        const bool nothingBefore = rig.overlay->wordUpdates == 0 && !rig.overlay->visible;
        // Applying the boxes must draw the current word at once, without waiting for the next one.
        // That is update 1; the loop below emits the other seven of the eight words, giving 8. The
        // pane must also stand at 8, so applying boxes may not send it the first word again.
        rig.session->applyWordBoxes(words, text, s);
        const bool placed = rig.overlay->wordUpdates == 1 && rig.overlay->visible;
        for (int i = 1; i < words.size(); ++i) rig.onDevice->emitWord(words[i].range);
        const int u = rig.overlay->wordUpdates, n = int(words.size());
        all &= printScenarioLine(nothingBefore && placed && u == n && rig.wordRanges.size() == u,
                                 QStringLiteral("late boxes: drawn on the word being spoken, then "
                                                "on every word after it (%1 of %2)")
                                     .arg(u)
                                     .arg(n));
        rig.session->stop();
    }
    {
        ReadingSessionRig rig(TTSEngineKind::onDevice);
        rig.session->readText("The read that is playing now.", {}, std::nullopt);
        // Both texts begin with "The" at the range 0 to 3, so the range alone would fit the wrong
        // boxes. The session has to compare the text passed along with them.
        rig.onDevice->emitWord(TextRange{0, 3});
        const QString other = "The read that was playing before.";
        rig.session->applyWordBoxes(selectionWordBoxes(other, false, s), other, s);
        all &= printScenarioLine(rig.overlay->wordUpdates == 0 && !rig.overlay->visible,
                                 QStringLiteral("late boxes for another text are ignored"));
        rig.session->stop();
    }
    {
        ReadingSessionRig rig(TTSEngineKind::onDevice);
        const QString text = "Scroll the second word away.";
        QList<Word> words = selectionWordBoxes(text, false, s);
        // An empty rectangle stands for a word that is out of view.
        words[1].bounds = QRectF();
        rig.session->readText(text, {}, std::nullopt);
        // The boxes arrive before any word is spoken, and this must draw nothing: the count is 1
        // after the first two words, the second having no box, and 2 after the third.
        rig.session->applyWordBoxes(words, text, s);
        rig.onDevice->emitWord(words[0].range);
        rig.onDevice->emitWord(words[1].range);
        const int u2 = rig.overlay->wordUpdates;
        rig.onDevice->emitWord(words[2].range);
        all &= printScenarioLine(
            u2 == 1 && rig.overlay->wordUpdates == 2,
            QStringLiteral("a word scrolled out of view gets no box, the next visible word does"));
        rig.session->stop();
    }
    return all;
}

}  // namespace

// Each check stands to the left of && all, so it is called even when an earlier one has failed.
bool runSelectionHighlightScenarios() {
    using namespace WebSelectionHighlightSelfTest;
    bool all = checkCoordinates();
    all = checkWordAligner() && all;
    all = checkWalk() && all;
    all = checkHighlighter() && all;
    all = checkScrollDuringWalk() && all;
    all = checkRoute() && all;
    const std::optional<screen::Screen> s = screen::ScreenLayout::current().primaryScreen();
    // Without a screen there is no frame to lay boxes out in. The session scenarios are then left
    // out, and the verdict of the groups above stands.
    if (!s) {
        printLine(QStringLiteral("  skip selection highlight (no screen)"));
        return all;
    }
    return runSessionScenarios(*s) && all;
}

}  // namespace zeto
