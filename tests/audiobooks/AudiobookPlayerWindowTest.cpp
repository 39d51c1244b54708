/*
 * Drives the audiobook player through its controller, its view and its scrubber, using generated
 * MP3 tones played into a null output that keeps time. The fixture opens controllers and records
 * the positions and closings they report. Tests act through controller calls or button clicks,
 * then read the model, which the view is expected to follow without a refresh call. Since playback
 * takes real time, those tests wait for a condition and compare with some slack. The last test
 * also writes images of the window to disk.
 */
#include "audiobooks/AudiobookPlayerWindowController.h"

#include "audiobooks/AudioFixtures.h"
#include "audiobooks/AudiobookButtons.h"
#include "audiobooks/AudiobookChapterList.h"
#include "audiobooks/AudiobookPlayerView.h"
#include "audiobooks/AudiobookScrubber.h"
#include "audiobooks/MP3FrameScanner.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRSpeedControl.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QTemporaryDir>

namespace zeto {
namespace {

using Controller = AudiobookPlayerWindowController;

// Switches the shared interface language for one scope and puts the old one back, even when a
// failed ASSERT leaves the test early. Declare it before the widgets, so that they are built under
// the new language and destroyed before it is restored.
class InterfaceLanguage {
public:
    explicit InterfaceLanguage(AppLanguage language) { Localization::shared().language = language; }
    ~InterfaceLanguage() { Localization::shared().language = saved_; }

private:
    // The initializer runs before the constructor's body, so this holds the language from before
    // the switch.
    AppLanguage saved_ = Localization::shared().language;
};

QImage coverImage() {
    QImage cover(240, 340, QImage::Format_RGB32);
    cover.fill(QColor(0x3A, 0x6E, 0xA5));
    return cover;
}

// A 30-second book with chapters at 0, 10 and 20 s, played into the clocked null output.
class AudiobookPlayer : public ::testing::Test {
protected:
    // The tone is encoded once and shared by the suite's tests. A test that needs other contents
    // writes a file under another name, as this one must stay as it is.
    static void SetUpTestSuite() {
        folder = new QTemporaryDir;
        const QByteArray tone = test::lameTone(folder->path(), 22050, 30.0, 330);
        book = folder->filePath(QStringLiteral("Book.mp3"));
        ASSERT_TRUE(test::writeFile(book, tone));
        // The first numbers, 0, 2 and 5, have gaps on purpose of the checks below: the player must
        // count chapters by their place in the list, so the one numbered 5 is shown as chapter 3.
        writeChapterSidecar({{0, 0.0}, {2, 10.0}, {5, 20.0}}, book);
    }
    static void TearDownTestSuite() { delete folder; }

    // The callbacks are attached after Controller::open returns, so a position reported during
    // opening would not be recorded. They capture the fixture, which outlives the controllers
    // because tests hold those as locals.
    std::unique_ptr<Controller> open(double start = 0, float rate = 1.0f,
                                     const QString& path = book) {
        auto controller = Controller::open(QStringLiteral("A Book of Tones"), coverImage(), path,
                                           rate, start, AudioOutputKind::clockedNull);
        controller->onPositionChanged = [this](double seconds) { reported.append(seconds); };
        controller->onClosed = [this] { ++closed; };
        return controller;
    }

    static QTemporaryDir* folder;
    static QString book;
    QList<double> reported;
    int closed = 0;
};

QTemporaryDir* AudiobookPlayer::folder = nullptr;
QString AudiobookPlayer::book;

TEST_F(AudiobookPlayer, OpensWithItsChaptersAtTheStoredPositionAndASnappedRate) {
    auto c = open(12.5, 1.3f);
    ASSERT_NE(c->player(), nullptr);
    // MP3 audio comes in whole frames, so the length is close to 30 s rather than exact.
    EXPECT_NEAR(c->model()->duration(), 30.0, 0.15);
    EXPECT_NEAR(c->model()->currentTime(), 12.5, 0.01);
    EXPECT_EQ(c->model()->chapterStarts(), (QList<double>{0, 10, 20}));
    // The opening rate is snapped to a step, here 1.3 to 1.35; setRate later takes 1.3 as it is.
    EXPECT_FLOAT_EQ(float(c->model()->rate()), 1.35f);
    EXPECT_TRUE(c->model()->isAvailable());
    EXPECT_FALSE(c->model()->isPlaying());
    // A stored position outside the book is pulled to its nearest end. The temporary controllers
    // live until the full expression is done, which keeps their models valid for the comparison.
    EXPECT_NEAR(open(-5)->model()->currentTime(), 0, 1e-9);
    EXPECT_NEAR(open(99)->model()->currentTime(), open(0)->model()->duration(), 0.01);
}

TEST(AudiobookPlayerRates, TheStartingRateSnapsToThePlayerSteps) {
    const std::pair<float, float> cases[] = {{1.3f, 1.35f}, {1.625f, 1.5f}, {1.875f, 1.75f},
                                             {0.5f, 1.0f},  {3.0f, 2.0f},   {1.1f, 1.1f}};
    for (const auto& [given, snapped] : cases)
        EXPECT_FLOAT_EQ(Controller::snappedRate(given), snapped) << given;
}

// Going back depends on how far into the chapter the listener is: at 12.5, which is 2.5 s in, the
// chapter restarts at 10, while at 12.0 the jump goes to the one before. In the first chapter it
// goes to 0. Going forward from the last chapter does nothing.
TEST_F(AudiobookPlayer, ChapterJumpsFollowTheirRules) {
    auto c = open();
    const struct {
        double at;
        bool previous;
        std::optional<double> to;
    } cases[] = {
        {15.0, true, 10.0}, {12.5, true, 10.0}, {12.0, true, 0.0},           {11.0, true, 0.0},
        {1.5, true, 0.0},   {5.0, false, 10.0}, {25.0, false, std::nullopt},
    };
    for (const auto& j : cases) {
        SCOPED_TRACE(j.at);
        c->seek(j.at);
        // The seek reported a position of its own, which must not be counted with the jump's.
        reported.clear();
        j.previous ? c->previousChapter() : c->nextChapter();
        // Without a target the position has to stay where the seek left it.
        EXPECT_NEAR(c->player()->currentTime(), j.to.value_or(j.at), 0.01);
        // Each jump reports the position once; one that does nothing reports nothing.
        EXPECT_EQ(reported.size(), j.to ? 1 : 0);
    }
}

TEST_F(AudiobookPlayer, SeeksAndSkipsStayInsideTheBookAndRatesInTheirRange) {
    auto c = open(5);
    // 5 - 15 would be -10, so the skip stops at 0; the skip by 100 stops at the end in the same
    // way.
    c->skip(-15);
    EXPECT_NEAR(c->model()->currentTime(), 0, 1e-9);
    c->skip(100);
    EXPECT_NEAR(c->model()->currentTime(), c->model()->duration(), 0.01);
    c->seek(-3);
    EXPECT_NEAR(c->model()->currentTime(), 0, 1e-9);
    // A seek or skip that was cut short at an end still reports, one report per call.
    EXPECT_EQ(reported.size(), 3);
    // Rates are clamped to 0.5 through 2 here, without snapping to the steps used at opening.
    c->setRate(0.25);
    EXPECT_DOUBLE_EQ(c->model()->rate(), 0.5);
    c->setRate(1.3);
    EXPECT_DOUBLE_EQ(c->model()->rate(), 1.3);
    EXPECT_FLOAT_EQ(c->player()->rate(), 1.3f);
    c->setRate(9);
    EXPECT_DOUBLE_EQ(c->model()->rate(), 2.0);
}

TEST_F(AudiobookPlayer, PlaysPausesAndReportsWhereTheListenerIs) {
    auto c = open(3);
    c->togglePlay();
    EXPECT_TRUE(c->model()->isPlaying());
    EXPECT_TRUE(c->isTimerRunning());
    // The model follows the heard position on the timer.
    ASSERT_TRUE(test::waitUntil([&] { return c->model()->currentTime() > 3.3; }, 5000));
    // Timer updates move the model but are not reports. The first periodic report is not due until
    // five seconds have played.
    EXPECT_TRUE(reported.isEmpty());
    c->togglePlay();
    EXPECT_FALSE(c->model()->isPlaying());
    EXPECT_FALSE(c->isTimerRunning());
    // The pause itself reports, once, so the owner learns where the listener stopped. The upper
    // bound of 6 leaves room for a slow machine.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_GT(reported[0], 3.3);
    EXPECT_LT(reported[0], 6.0);
}

TEST_F(AudiobookPlayer, WhilePlayingThePositionIsReportedEveryFiveSeconds) {
    auto c = open();
    c->togglePlay();
    // Starting to play must not report, or the first entry would be near 0 instead of 5.
    ASSERT_TRUE(test::waitUntil([&] { return !reported.isEmpty(); }, 8000));
    EXPECT_NEAR(reported[0], 5.0, 0.5);
}

TEST_F(AudiobookPlayer, ClosingWhilePlayingReportsThenStopsThenTellsTheOwnerOnce) {
    auto c = open(20);
    c->togglePlay();
    ASSERT_TRUE(test::waitUntil([&] { return c->model()->currentTime() > 20.2; }, 5000));
    c->window()->close();
    // Checked straight after close(), with no event processing between: the position is reported
    // and the player stopped before close() returns.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_GT(reported[0], 20.2);
    EXPECT_FALSE(c->player()->isPlaying());
    // The owner is told later than the report, through the event loop, hence the wait.
    ASSERT_TRUE(test::waitUntil([&] { return closed == 1; }));
    c->window()->close();
    // Gives a second notice, if one was queued, the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, 1);
}

TEST_F(AudiobookPlayer, TheEndOfTheBookStopsTheTimerAndReportsOnce) {
    // Half a second before the end, so playback runs out by itself soon after it starts.
    auto c = open(29.5);
    c->togglePlay();
    ASSERT_TRUE(test::waitUntil([&] { return !c->model()->isPlaying(); }, 5000));
    EXPECT_FALSE(c->isTimerRunning());
    EXPECT_EQ(reported.size(), 1);
}

TEST_F(AudiobookPlayer, AByteJoinedBookIsRepairedBeforeItOpens) {
    const QString joined = folder->filePath(QStringLiteral("Joined.mp3"));
    const QByteArray a = test::lameTone(folder->path(), 22050, 1.5, 440);
    const QByteArray b = test::lameTone(folder->path(), 22050, 2.5, 660);
    // Two complete MP3 files back to back, 1.5 s and 2.5 s. The opened book must last the sum, 4
    // s, not the length of its first piece.
    ASSERT_TRUE(test::writeFile(joined, a + b));
    auto c = open(0, 1.0f, joined);
    EXPECT_NEAR(c->model()->duration(), 4.0, 0.2);
    // Read back from disk, so the repair must have been written to the file itself, leaving one
    // header frame for the whole book.
    const QByteArray bytes = test::readFile(joined);
    EXPECT_EQ(MP3FrameScanner::audioFrames(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                           bytes.size())
                  .headerFrames,
              1);
}

TEST_F(AudiobookPlayer, ATextFileNamedMp3OpensWithTheMessageAndDisabledControls) {
    const QString fake = folder->filePath(QStringLiteral("Notes.mp3"));
    ASSERT_TRUE(test::writeFile(fake, QByteArray("These are notes, not audio.\n").repeated(50)));
    InterfaceLanguage english(AppLanguage::english);
    // Opening still yields a controller with a window, just without a player. The start of 7 s is
    // dropped, since a book without a duration has no such position.
    auto c = open(7, 1.0f, fake);
    EXPECT_EQ(c->player(), nullptr);
    EXPECT_FALSE(c->model()->isAvailable());
    EXPECT_EQ(c->model()->duration(), 0);
    // None of these calls may crash or move the position without a player. The rate is the
    // exception that sticks: the model takes 1.5 even here.
    c->togglePlay();
    c->skip(15);
    c->seek(3);
    c->nextChapter();
    c->previousChapter();
    c->setRate(1.5);
    EXPECT_FALSE(c->model()->isPlaying());
    EXPECT_EQ(c->model()->currentTime(), 0);
    EXPECT_DOUBLE_EQ(c->model()->rate(), 1.5);

    AudiobookPlayerView* view = c->view();
    ASSERT_NE(view->errorLine(), nullptr);
    EXPECT_EQ(view->errorLine()->text(), QStringLiteral("Couldn't open this audiobook."));
    EXPECT_FALSE(view->playButton()->isEnabled());
    EXPECT_FALSE(view->backButton()->isEnabled());
    EXPECT_FALSE(view->scrubber()->isEnabled());
    EXPECT_FALSE(view->speedButton()->isEnabled());
    EXPECT_EQ(view->elapsedText()->text(), QStringLiteral("00:00"));
    // The minus sign and the time sit inside a left-to-right isolate, U+2066 to U+2069, which
    // keeps the sign on the left within right-to-left text.
    EXPECT_EQ(view->remainingText()->text(), QStringLiteral("\u2066\u221200:00\u2069"));
    c->window()->close();
    ASSERT_TRUE(test::waitUntil([&] { return closed == 1; }));
    // The owner hears of the closing, but gets no position for a book that did not open.
    EXPECT_TRUE(reported.isEmpty());
}

TEST_F(AudiobookPlayer, TheViewFollowsTheModel) {
    InterfaceLanguage english(AppLanguage::english);
    // 25 s lies in the last chapter, which has no next one to go to.
    auto c = open(25);
    AudiobookPlayerView* view = c->view();
    ASSERT_NE(view->chapterLine(), nullptr);
    EXPECT_EQ(view->chapterLine()->text(), QStringLiteral("Chapter 3 of 3"));
    EXPECT_FALSE(view->nextChapterButton()->isEnabled());
    EXPECT_TRUE(view->previousChapterButton()->isEnabled());
    // The view is read right after the call, so it has to update in step with the model, not on a
    // later event.
    c->seek(1);
    EXPECT_EQ(view->chapterLine()->text(), QStringLiteral("Chapter 1 of 3"));
    EXPECT_TRUE(view->nextChapterButton()->isEnabled());
    EXPECT_EQ(view->elapsedText()->text(), QStringLiteral("00:01"));
    // Index 0 is the isolate mark, which puts the minus sign at index 1.
    EXPECT_EQ(view->remainingText()->text().at(1), QChar(0x2212));
    EXPECT_EQ(view->speedButton()->text(), QStringLiteral("\u20661\u00D7\u2069"));
    EXPECT_EQ(view->speedButton()->accessibleName(), QStringLiteral("Playback speed, normal"));
    c->setRate(1.5);
    EXPECT_EQ(view->speedButton()->text(), QStringLiteral("\u20661.5\u00D7\u2069"));
    EXPECT_EQ(view->speedButton()->accessibleName(), QStringLiteral("Playback speed, 1.5 times"));

    EXPECT_FALSE(view->showsChapterList());
    view->chaptersButton()->click();
    EXPECT_TRUE(view->showsChapterList());
    ASSERT_EQ(view->chapterList()->rows().size(), 3);
    EXPECT_TRUE(view->chapterList()->rows()[0]->isCurrent());
    // A click on a row seeks to that chapter's start, 20 s for the third, and the mark of the
    // current row moves with it.
    view->chapterList()->rows()[2]->click();
    EXPECT_NEAR(c->model()->currentTime(), 20.0, 0.01);
    EXPECT_TRUE(view->chapterList()->rows()[2]->isCurrent());
    // The second chapter carries the number 2 in the sidecar; its title comes from its place,
    // index 1 plus one.
    EXPECT_EQ(view->chapterList()->rows()[1]->titleText(), QStringLiteral("Chapter 2"));
    EXPECT_EQ(view->chapterList()->rows()[1]->timeText(), QStringLiteral("00:10"));
    view->chaptersButton()->click();
    EXPECT_FALSE(view->showsChapterList());

    view->playButton()->click();
    EXPECT_TRUE(c->model()->isPlaying());
    EXPECT_EQ(view->playButton()->symbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(view->playButton()->accessibleName(), QStringLiteral("Pause audiobook"));
    view->backButton()->click();
    // Playback started at 20 s, so the button must take off more than 10 s. The bound leaves slack
    // for what has played meanwhile.
    EXPECT_LT(c->model()->currentTime(), 10.0);
}

// The speed panel's time left is the book's rest at the chosen speed, whatever changed since the
// panel opened.
TEST_F(AudiobookPlayer, TheSpeedPanelsTimeLeftFollowsTheSpeedAndThePosition) {
    InterfaceLanguage english(AppLanguage::english);
    auto c = open(0);
    AudiobookPlayerView* view = c->view();
    view->setShowsSpeed(true);
    ASSERT_NE(view->speedPanel(), nullptr);
    // Found once and kept: the control of the open panel has to update its text in place.
    auto* control = view->speedPanel()->findChild<ZRSpeedControl*>();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(control->timeText(), nullptr);
    const auto left = [](const char* time) {
        return QStringLiteral("\u2066%1\u2069 left at this speed").arg(QLatin1String(time));
    };
    // 30 s at speed 1 leaves 0:30, at speed 2 it leaves 0:15, and from 10 s on at speed 2 the
    // remaining 20 s take 0:10.
    EXPECT_EQ(control->timeText()->text(), left("00:30"));
    c->setRate(2.0);
    EXPECT_EQ(control->timeText()->text(), left("00:15")) << "the speed changed";
    c->seek(10);
    EXPECT_EQ(control->timeText()->text(), left("00:10")) << "the position moved";
    view->setShowsSpeed(false);
}

TEST(AudiobookScrubber, TicksAndDragsOnALeftToRightAxis) {
    AudiobookPlayerModel model(QStringLiteral("B"), QImage(), {0, 600, 1200}, 1800, 0, false, 1.0,
                               true);
    QList<double> seeks;
    AudiobookPlayerActions actions = AudiobookPlayerActions::none();
    actions.seek = [&](double t) { seeks.append(t); };
    // A right-to-left language and host are set up because the time axis must run from left to
    // right even there.
    InterfaceLanguage hebrew(AppLanguage::hebrew);
    QWidget host;
    host.setLayoutDirection(Qt::RightToLeft);
    AudiobookScrubber scrubber(&model, actions, &host);
    scrubber.resize(300, 24);
    // 1800 s over 300 pixels is 6 s per pixel, so the chapters at 600 and 1200 s fall on 100 and
    // 200, and their ticks start 0.75 before that. The chapter at 0 gets no tick.
    EXPECT_EQ(scrubber.tickPositions(), (QList<double>{99.25, 199.25}));
    EXPECT_EQ(scrubber.layoutDirection(), Qt::LeftToRight);
    // Points beyond the ends count as the ends. Pixel 15 is 15 × 6 = 90 s.
    EXPECT_DOUBLE_EQ(scrubber.timeAt(-20), 0);
    EXPECT_DOUBLE_EQ(scrubber.timeAt(15), 90);
    EXPECT_DOUBLE_EQ(scrubber.timeAt(400), 1800);
}

TEST(AudiobookScrubber, AssistiveTechnologiesReadThePositionAndStepIt) {
    InterfaceLanguage english(AppLanguage::english);
    AudiobookPlayerModel model(QStringLiteral("B"), QImage(), {}, 3725, 65, false, 1.0, true);
    QList<double> skips;
    AudiobookPlayerActions actions = AudiobookPlayerActions::none();
    actions.skip = [&](double s) { skips.append(s); };
    AudiobookScrubber scrubber(&model, actions);
    // Qt's accessibility cache owns this interface, so the test must not delete it.
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&scrubber);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Playback position"));
    EXPECT_EQ(element->text(QAccessible::Value),
              QStringLiteral("1 minute, 5 seconds of 1 hour, 2 minutes, 5 seconds"));
    ASSERT_NE(element->actionInterface(), nullptr);
    // One step is a skip of 15 s. The action here merely records it, so the model's position does
    // not move between the two steps.
    element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    element->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(skips, (QList<double>{15, -15}));
}

// Offscreen renders of the window's content, Hebrew and English, light and dark.
TEST_F(AudiobookPlayer, RendersInBothLanguagesAndAppearances) {
    const QString renders = QStringLiteral(ZETO_BINARY_DIR) + QStringLiteral("/renders");
    QDir().mkpath(renders);
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        for (const ZRColorVariant variant : {ZRColorVariant::light, ZRColorVariant::dark}) {
            // Language and appearance are set before the controller is opened, so the window is
            // built under both, and they are undone after it is gone at the end of the round.
            InterfaceLanguage scope(language);
            ScopedAppearance appearance(variant);
            auto c = open(12);
            QWidget* window = c->window();
            window->adjustSize();
            EXPECT_EQ(window->width(), 380);
            // Twice the pixels with a device pixel ratio of 2, so the layout keeps its 380 points
            // of width and the picture is 760 pixels wide.
            QImage image(window->size() * 2, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            window->render(&image);
            const QString name = QStringLiteral("audiobook-player-%1-%2.png")
                                     .arg(rawValue(language), variant == ZRColorVariant::dark
                                                                  ? QStringLiteral("dark")
                                                                  : QStringLiteral("light"));
            ASSERT_TRUE(image.save(renders + QLatin1Char('/') + name));
            // The speed row follows the language; the transport row never mirrors.
            const QPoint speed = c->view()->speedButton()->mapTo(window, QPoint());
            const QPoint back = c->view()->backButton()->mapTo(window, QPoint());
            const QPoint forward = c->view()->forwardButton()->mapTo(window, QPoint());
            EXPECT_LT(back.x(), forward.x());
            if (language == AppLanguage::hebrew)
                EXPECT_GT(speed.x(), window->width() / 2);
            else
                EXPECT_LT(speed.x(), window->width() / 2);

            // The chapter list in place of the cover, and a file that is not audio.
            c->model()->setShowsChapters(true);
            // Once its cross-fade has run.
            ASSERT_TRUE(test::waitUntil(
                [&] { return c->view()->chapterList()->graphicsEffect() == nullptr; }));
            // The image is used again, so the first render is wiped before the chapter list is
            // drawn.
            image.fill(Qt::transparent);
            window->render(&image);
            // replace() changes the string it is called on, so it works on a copy and `name` stays
            // usable for the next file.
            ASSERT_TRUE(image.save(
                renders + QLatin1Char('/') +
                QString(name).replace(QStringLiteral(".png"), QStringLiteral("-chapters.png"))));
            const QString notes = folder->filePath(QStringLiteral("Notes.mp3"));
            ASSERT_TRUE(test::writeFile(notes, QByteArray("Not audio.\n").repeated(80)));
            auto broken = open(0, 1.0f, notes);
            broken->window()->adjustSize();
            QImage brokenImage(broken->window()->size() * 2, QImage::Format_ARGB32_Premultiplied);
            brokenImage.setDevicePixelRatio(2);
            broken->window()->render(&brokenImage);
            ASSERT_TRUE(brokenImage.save(
                renders + QLatin1Char('/') +
                QString(name).replace(QStringLiteral(".png"), QStringLiteral("-unavailable.png"))));
        }
    }
}

}  // namespace
}  // namespace zeto
