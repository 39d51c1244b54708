// What the settings window changes reaches the reads through the one settings store: the voice
// chosen on the Voices page speaks the next read, and a highlight colour chosen while a read goes
// on marks the next word.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "designkit/ZRVoiceRow.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/SessionScreenHighlight.h"
#include "mainwindow/HighlightColorPicker.h"
#include "mainwindow/SettingsSectionView.h"
#include "mainwindow/SettingsVoiceList.h"
#include "mainwindow/SettingsWindowController.h"
#include "mainwindow/fixture/SettingsFixture.h"
#include "reading/HighlightOverlaying.h"
#include "reading/ReadingSession.h"
#include "support/SilentTTSEngine.h"

namespace zeto {
namespace {

// Records the word colour of every highlight move and draws nothing, so the test can compare the
// colour of one word's mark with the next.
class ColourOverlay : public HighlightOverlaying {
public:
    QList<QColor> wordColours;
    void present(const screen::Screen&) override {}
    void moveHighlight(const QRectF&, const QList<QRectF>&, const QColor&, const QColor& word,
                       const QColor&) override {
        wordColours.append(word);
    }
    void clearBoxes() override {}
    void hide() override {}
};

// The read below is given its words and boxes directly, so capture and recognition return empty
// results and nothing hangs on a real screen.
class NoCapture : public ScreenCapturing {
public:
    CaptureResult captureDisplay(std::optional<std::uint32_t>) override { return {}; }
    CaptureResult capture(const QRectF&, std::optional<std::uint32_t>) override { return {}; }
};

class NoRecognition : public TextRecognizing {
public:
    QString engineName() const override { return QStringLiteral("none"); }
    RecognizedText recognize(const CaptureResult&) override { return {}; }
};

class NoTranslation : public TextTranslating {
public:
    QString translate(const QString& text, const QString&) override { return text; }
};

// Two passes let an event posted during the first be handled in the second. Outside a running
// event loop processEvents leaves deleteLater requests alone, so they are sent by hand; otherwise
// widgets already replaced would still turn up in findChildren.
void turn() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Asks isHidden() and not isVisible(), because a child of a window that is not showing counts as
// not visible even when nothing has hidden it.
template <typename T>
QList<T*> live(QWidget* root) {
    QList<T*> out;
    for (T* w : root->findChildren<T*>())
        if (!w->isHidden())
            out.append(w);
    return out;
}

TEST(SettingsReachReads, TheChosenVoiceSpeaksTheNextReadAndANewColourMarksTheNextWord) {
    // The interface's own language: the swatches' names are fixed at their first use in a process.
    test::SettingsRig rig;
    // With the bilingual mode off the page has one voice list, and its clicks write singleVoiceID.
    // The starting voice and colour both differ from the ones chosen below, so the later checks
    // cannot pass without a change.
    rig.store.update([](AppSettings& s) {
        s.ttsEngine = TTSEngineKind::onDevice;
        s.bilingualEnabled = false;
        s.singleVoiceID = QStringLiteral("espeak.en-us");
        s.highlightColorHex = QStringLiteral("#FFD60A");
    });
    MemoryDefaults windowDefaults;
    // Takes the rig's model and the defaults by reference, so it is declared after both and
    // destroyed before them.
    SettingsWindowController window(*rig.model, windowDefaults);
    window.show(SettingsSection::voices);
    turn();

    auto engine = std::make_shared<test::SilentTTSEngine>();
    auto overlay = std::make_shared<ColourOverlay>();
    // The last argument is a function, not a settings value: each call hands over what the store
    // holds at that moment. A copy taken once here would keep the first voice and colour for the
    // whole session.
    ReadingSession session(std::make_shared<NoCapture>(), std::make_shared<NoRecognition>(),
                           std::make_shared<NoTranslation>(), engine, overlay,
                           [&] { return rig.store.settings(); });
    installScreenHighlight(session);
    const screen::Screen display{QStringLiteral("s"), QRectF(0, 0, 1000, 800), 1};
    session.screenUnderMouse = [display] { return display; };

    // Choose the third voice of the one list by its row, as a click would.
    QList<SettingsVoiceList*> lists = live<SettingsVoiceList>(window.rootView());
    // ASSERT and not EXPECT, here and on the row count, because the lines after index the list and
    // its third row.
    ASSERT_EQ(lists.size(), 1);
    ASSERT_GE(lists[0]->rows().size(), 3);
    lists[0]->rows()[2]->mainButton()->click();
    turn();
    EXPECT_EQ(rig.store.settings().singleVoiceID, QStringLiteral("espeak.en-sc"));

    const QString text = QStringLiteral("Read these words");
    // Each range is a start and a length in the text: "these" starts at 5, after "Read" and a
    // space, and "words" at 5 + 5 + 1 = 11. The word boundaries sent below name the same ranges.
    const QList<Word> words{{QStringLiteral("Read"), {0, 4}, QRectF(10, 10, 40, 20)},
                            {QStringLiteral("these"), {5, 5}, QRectF(60, 10, 50, 20)},
                            {QStringLiteral("words"), {11, 5}, QRectF(120, 10, 50, 20)}};
    session.readText(text, words, display);
    ASSERT_EQ(engine->spoken.size(), 1);
    EXPECT_EQ(engine->spoken.first().first().voice, VoiceID{QStringLiteral("espeak.en-sc")});

    // The silent engine is moved on by hand: the range {0, 4} is "Read", and the overlay must have
    // received exactly one colour for it.
    engine->onWordBoundary(TextRange{0, 4}, 0);
    ASSERT_EQ(overlay->wordColours.size(), 1);
    const QColor yellow = overlay->wordColours.last();

    // Mid-read, on the Highlight & player page: Green.
    window.show(SettingsSection::highlight);
    turn();
    QList<HighlightColorPicker*> pickers = live<HighlightColorPicker>(window.rootView());
    ASSERT_EQ(pickers.size(), 1);
    pickers[0]->swatches()[1]->click();
    turn();
    // Checked before the next boundary, so a failure tells whether the click missed the store or
    // the session missed the store's change.
    EXPECT_EQ(rig.store.settings().highlightColorHex, QStringLiteral("#7ED957"));
    engine->onWordBoundary(TextRange{5, 5}, 0);
    ASSERT_EQ(overlay->wordColours.size(), 2);
    // The expected colour comes from the session's own palette and not from the hex text, since
    // the palette takes the appearance as well as the chosen colour.
    const QColor green =
        session.paletteFor(QStringLiteral("#7ED957"), session.appearanceName()).word;
    EXPECT_NE(overlay->wordColours.last(), yellow);
    EXPECT_EQ(overlay->wordColours.last(), green) << "the next word, in the new colour";
    session.stop();
    // The read is stopped before its window closes, and the last turn runs the deletions that
    // closing may have posted while the rig is still alive.
    window.window()->close();
    turn();
}

}  // namespace
}  // namespace zeto
