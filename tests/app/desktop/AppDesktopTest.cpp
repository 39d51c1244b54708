// The real `zetoreader` on the test desktop, driven from outside: its tray, a second launch,
// selection reads from Qt and GTK windows with the hot key, the reading pane, the notices and
// the quit. Each test owns the display, so they run one at a time and only on the test desktop.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <numeric>

#include "support/DesktopDriver.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

// The application and the selection windows under test.
struct App : RunningApp {
    explicit App(const std::function<void(AppSettings&)>& settings = {})
        : RunningApp(QStringLiteral(ZETO_ZETOREADER), settings) {}
};
struct Window : SelectionWindow {
    Window(const QString& text, bool gtk)
        : SelectionWindow(
              gtk ? QStringLiteral(ZETO_SOURCE_DIR "/tests/reading/helper/gtk_selection_window.py")
                  : QStringLiteral(ZETO_SELECTION_WINDOW),
              text, gtk) {}
};

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
// The default chords (Super+Shift+...).
const QString kReadSelection = QStringLiteral("super+shift+s");
const QString kPause = QStringLiteral("super+shift+space");
QString activeWindow() {
    return QString::fromLatin1(
        run(QStringLiteral("xdotool"), {"getactivewindow"}).value_or(QByteArray()).trimmed());
}

// The status toast's window, in the middle near the top or just below the ready card while that
// is up, and far lower than the card, once it is drawn: a twentieth of it changed from `before`,
// a shot just before the toast was asked for. The window is mapped before it is painted, and a
// loaded machine paints late: both are waited for. Its frame and the shot that shows it drawn;
// none when no toast came.
std::optional<std::pair<QRect, QImage>> drawnToast(RunningApp& app, const QImage& before) {
    std::optional<QRect> toast;
    waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.top() < 480 && frame.height() < 120 &&
                    std::abs(frame.center().x() - 640) < 100)
                    toast = frame;
            return toast.has_value();
        },
        5000);
    if (!toast)
        return std::nullopt;
    QImage shot;
    waitUntil(
        [&] {
            shot = screenshot();
            return changedPixels(before, shot, *toast) > toast->width() * toast->height() / 20;
        },
        5000);
    return std::pair{*toast, shot};
}

void keepShot(const QImage& shot, const QString& name) {
    QDir().mkpath(kShots);
    shot.save(kShots + name);
}

void expectToastDrawn(RunningApp& app, const QImage& before, const QString& savedAs) {
    const std::optional<std::pair<QRect, QImage>> toast = drawnToast(app, before);
    ASSERT_TRUE(toast) << "no toast near the top";
    keepShot(toast->second, savedAs);
    EXPECT_GT(changedPixels(before, toast->second, toast->first),
              toast->first.width() * toast->first.height() / 20)
        << "the toast at " << toast->first.x() << "," << toast->first.y() << " "
        << toast->first.width() << "x" << toast->first.height() << " is not drawn";
}

struct ReadCase {
    const char* name;
    const char* text;
    bool gtk;
};

void PrintTo(const ReadCase& row, std::ostream* os) {
    *os << row.name;
}

class SelectionRead : public ::testing::TestWithParam<ReadCase> {};

// Long enough that the read still speaks when the test pauses it, however slowly a loaded machine
// takes the steps before: one sentence can end before then.
const char* const kEnglishLines =
    "Reading aloud marks every word of this sentence on the screen.\n"
    "The mark moves on with the voice from one word to the next.\n"
    "A long text keeps the read going while the test looks on.\n"
    "It pauses when asked and goes on from the same place again.\n"
    "The floating player stays near the bottom of the screen.\n"
    "Stopping from the tray menu ends the read and the player.";
const char* const kHebrewLines =
    "הקריאה בקול מסמנת כל מילה במשפט הזה על המסך.\n"
    "הסימון עובר עם הקול ממילה אחת למילה הבאה.\n"
    "טקסט ארוך שומר על הקריאה בזמן שהבדיקה מסתכלת.\n"
    "היא נעצרת כשמבקשים וממשיכה מאותו מקום שוב.\n"
    "הנגן הצף נשאר קרוב לתחתית המסך.\n"
    "עצירה מתפריט המגש מסיימת את הקריאה ואת הנגן.";

}  // namespace

TEST(AppDesktop, StartsInTheTrayWithItsMenuAndQuitsFromIt) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    ASSERT_TRUE(tray.isUp()) << "the tray host (trayer) did not come up";
    App app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    EXPECT_EQ(app.count(QStringLiteral("This desktop has no tray")), 0);
    const QImage idle = screenshot(kShots + QStringLiteral("/tray-idle.png"));
    EXPECT_GT(litPixels(idle, QRect(kTrayIcon - QPoint(9, 9), QSize(18, 18))), 20)
        << "the tray shows the icon";

    const std::optional<QRect> menu = openTrayMenu(app);
    ASSERT_TRUE(menu) << "no menu opened from the tray icon";
    const QImage opened = screenshot(kShots + QStringLiteral("/tray-menu.png"));
    EXPECT_GT(litPixels(opened, *menu), menu->width() * menu->height() / 2);

    // The last item quits.
    chooseFromTheEnd(1);
    EXPECT_EQ(app.waitForExit(), 0);
    EXPECT_TRUE(app.log().contains(QStringLiteral("Quitting: saving")));
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppDesktop, ASecondLaunchShowsTheRunningOnesToastAndEnds) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QImage before = screenshot();
    const SecondLaunch second = launchAgain(app);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.errors.contains("ZetoReader is already running."));
    ASSERT_TRUE(
        app.waitForLog(QStringLiteral("Activate-existing notice received from a second launch.")));
    EXPECT_TRUE(app.waitForLog(QStringLiteral("ZetoReader is already running")));
    expectToastDrawn(app, before, QStringLiteral("/already-running.png"));
    EXPECT_EQ(app.stop(SIGTERM), 0);
}

TEST_P(SelectionRead, TheHotKeySpeaksMarksTheWordsAndThePlayerFollows) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const ReadCase& row = GetParam();
    TrayHost tray;
    // The pane off, so the marks are the overlay's over the window's own text; read slowly, so
    // that on a loaded machine the read still goes on when the pause comes.
    App app([](AppSettings& s) {
        s.readingPaneEnabled = false;
        s.speechRate = 0.1f;
    });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    Window window(QString::fromUtf8(row.text), row.gtk);
    ASSERT_TRUE(window.waitReady());
    ASSERT_TRUE(waitUntil([] { return !activeWindow().isEmpty(); }, 5000));
    const QString focused = activeWindow();
    const QList<QRect> words = window.wordBoxes();
    ASSERT_GE(words.size(), 4);
    const QRect line =
        std::accumulate(words.begin(), words.end(), QRect(), [](QRect a, const QRect& b) {
            return a.united(b);
        }).adjusted(-6, -6, 6, 6);

    MonitorRecording monitor;
    ASSERT_TRUE(monitor.isRecording());
    ASSERT_TRUE(monitor.waitForSilence(200, 5000));
    const qint64 pressed = monitor.frames();
    xdotool({"key", kReadSelection});
    // How soon it speaks is the application benchmark's measure, not this test's.
    ASSERT_TRUE(monitor.waitForSound(pressed, 5000)) << app.log().toStdString();
    // Logged before the sound, though the sound may be here before the log line is read.
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Selection highlight: wordBoxes"), 3000))
        << app.log().toStdString();

    // The mark follows the words: two moments, two places.
    std::optional<QRect> first, later;
    ASSERT_TRUE(
        waitUntil([&] { return (first = highlightRing(screenshot(), line)).has_value(); }, 5000));
    screenshot(kShots + QStringLiteral("/%1-first.png").arg(row.name));
    ASSERT_TRUE(waitUntil(
        [&] {
            later = highlightRing(screenshot(), line);
            return later && later->left() != first->left();
        },
        5000))
        << "the mark stayed on one word";
    screenshot(kShots + QStringLiteral("/%1-later.png").arg(row.name));

    // The player is up and the window the user works in kept the focus.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.top() > 500 && frame.width() > 200)
                    return true;
            return false;
        },
        5000))
        << "the floating player shows near the bottom";
    EXPECT_EQ(activeWindow(), focused);

    // Pause silences it; the same chord goes on.
    xdotool({"key", kPause});
    EXPECT_TRUE(app.waitForLog(QStringLiteral("pause (apple)")));
    EXPECT_TRUE(monitor.waitForSilence(400, 3000));
    const qint64 resumed = monitor.frames();
    xdotool({"key", kPause});
    EXPECT_TRUE(monitor.waitForSound(resumed, 3000)) << "resumed";

    // Stop from the tray menu: Quit is last, Settings before it, then Stop Reading.
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheEnd(3);
    EXPECT_TRUE(monitor.waitForSilence(600, 5000)) << "stopped";
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.top() > 500 && frame.width() > 200)
                    return false;
            return true;
        },
        5000))
        << "the player went with the read";
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(AppDesktop, SelectionRead,
                         ::testing::Values(ReadCase{"QtEnglish", kEnglishLines, false},
                                           ReadCase{"QtHebrew", kHebrewLines, false},
                                           ReadCase{"GtkEnglish", kEnglishLines, true},
                                           ReadCase{"GtkHebrew", kHebrewLines, true}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(AppDesktop, ASecondHotKeyMidReadStartsTheReadAgainWithOneVoice) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.readingPaneEnabled = false; });
    ASSERT_TRUE(app.start());
    Window window(
        QStringLiteral("A long sentence that is still being read when the key comes again, "
                       "so the second press starts the read over."),
        false);
    ASSERT_TRUE(window.waitReady());
    MonitorRecording monitor;
    xdotool({"key", kReadSelection});
    ASSERT_TRUE(monitor.waitForSound(0, 3000));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs=")));
    xdotool({"key", kReadSelection});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 5000, 2));
    const QString log = app.log();
    const qsizetype secondSpeak = log.lastIndexOf(QStringLiteral("speak runs="));
    const qsizetype stopBefore = log.lastIndexOf(QStringLiteral("stop (apple)"), secondSpeak);
    const qsizetype firstSpeak = log.indexOf(QStringLiteral("speak runs="));
    EXPECT_GT(stopBefore, firstSpeak) << "the first read was stopped before the second spoke";
    // Each read's words are boxed while it speaks, so the second one's line may come after it.
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Selection via AX:"), 5000, 2));
    EXPECT_EQ(app.count(QStringLiteral("Selection via AX:")), 2);
    EXPECT_TRUE(monitor.waitForSound(monitor.frames(), 3000)) << "the new read speaks";
    EXPECT_EQ(app.stop(SIGTERM), 0);
}

TEST(AppDesktop, ATextWithoutGeometryIsReadInThePaneWithItsWordsMarked) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    // The pane is off in the settings: a read without word boxes shows it all the same.
    App app([](AppSettings& s) { s.readingPaneEnabled = false; });
    ASSERT_TRUE(app.start());
    // Only the PRIMARY selection holds text: no window offers it on the accessibility bus.
    QProcess owner;
    owner.start(QStringLiteral("xclip"), {"-selection", "primary", "-loops", "0"});
    // Long enough to be still read when the test looks for the mark a second time.
    owner.write(
        "The reading pane shows this text and marks each word as it is spoken. It keeps "
        "reading for a while, so that the mark has moved on by the time anyone looks "
        "again, on a quiet machine or on a busy one, and the last words of the text come "
        "well after the test is done with them.");
    owner.closeWriteChannel();
    ASSERT_TRUE(waitUntil(
        [] {
            return run(QStringLiteral("xclip"), {"-o", "-selection", "primary"})
                .value_or(QByteArray())
                .startsWith("The reading pane");
        },
        5000));
    MonitorRecording monitor;
    xdotool({"key", kReadSelection});
    ASSERT_TRUE(monitor.waitForSound(0, 5000));
    EXPECT_TRUE(app.waitForLog(QStringLiteral("Selection highlight: readingPane (PRIMARY"), 3000));
    std::optional<QRect> pane;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (title == QStringLiteral("Reading pane"))
                    pane = frame;
            return pane.has_value();
        },
        5000))
        << "the pane opened";
    std::optional<QRect> first, later;
    ASSERT_TRUE(
        waitUntil([&] { return (first = paneWordFill(screenshot(), *pane)).has_value(); }, 5000));
    screenshot(kShots + QStringLiteral("/pane-first.png"));
    ASSERT_TRUE(waitUntil(
        [&] {
            later = paneWordFill(screenshot(), *pane);
            return later && later->center() != first->center();
        },
        5000))
        << "the pane's mark stayed on one word";
    screenshot(kShots + QStringLiteral("/pane-later.png"));
    owner.kill();
    owner.waitForFinished(3000);
    EXPECT_EQ(app.stop(SIGTERM), 0);
}

TEST(AppDesktop, NothingSelectedSaysSoAndReadsNothing) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start());
    // No window has the focus, PRIMARY is empty, and the Copy keystroke copies nothing.
    run(QStringLiteral("xclip"), {"-i", "-selection", "primary", "/dev/null"});
    MonitorRecording monitor;
    const QImage before = screenshot();
    xdotool({"key", kReadSelection});
    ASSERT_TRUE(
        app.waitForLog(QStringLiteral("Nothing selected. Select text with the mouse first.")))
        << app.log().toStdString();
    expectToastDrawn(app, before, QStringLiteral("/nothing-selected.png"));
    EXPECT_FALSE(monitor.waitForSound(0, 1000)) << "nothing is read";
    EXPECT_EQ(app.stop(SIGTERM), 0);
}

// The toast of an empty selection, in each language: its message on one line, and round corners
// that show the desktop behind them on a display without a compositor.
TEST(AppDesktop, AToastKeepsItsMessageOnOneLineAndItsCornersRound) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    // A desktop that is not black, so a black corner would show.
    const QColor desktop(0x6a, 0x8c, 0xaf);
    run(QStringLiteral("xsetroot"), {"-solid", desktop.name()});
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        SCOPED_TRACE(language == AppLanguage::hebrew ? "Hebrew" : "English");
        TrayHost tray;
        App app([language](AppSettings& s) { s.uiLanguage = language; });
        ASSERT_TRUE(app.start()) << app.log().toStdString();
        // The ready card, at the top in the middle, dismissed with its button, so the toast
        // stands over the desktop alone.
        const auto readyCard = [&]() -> std::optional<QRect> {
            for (const auto& [title, frame] : app.windows())
                if (frame.height() > 200 && frame.top() < 60 &&
                    std::abs(frame.center().x() - 640) < 100)
                    return frame;
            return std::nullopt;
        };
        std::optional<QRect> card;
        ASSERT_TRUE(waitUntil([&] { return (card = readyCard()).has_value(); }, 10000));
        QImage cardShot;
        EXPECT_TRUE(waitUntil(
            [&] {
                cardShot = screenshot();
                return cardShot.pixelColor(card->center()) != desktop;
            },
            10000))
            << "the ready card is not drawn";
        keepShot(cardShot.copy(card->adjusted(-20, -20, 20, 20)),
                 language == AppLanguage::hebrew ? "/ready-card-he.png" : "/ready-card-en.png");
        const int dismissX =
            language == AppLanguage::hebrew ? card->left() + 24 + 30 : card->right() - 24 - 30;
        xdotool({"mousemove", QString::number(dismissX), QString::number(card->bottom() - 24 - 15),
                 "click", "1"});
        ASSERT_TRUE(waitUntil([&] { return !readyCard().has_value(); }, 10000))
            << "the ready card stays";
        run(QStringLiteral("xclip"), {"-i", "-selection", "primary", "/dev/null"});
        const QImage before = screenshot();
        xdotool({"key", kReadSelection});
        ASSERT_TRUE(app.waitForLog(language == AppLanguage::hebrew
                                       ? QStringLiteral(u"לא סומן דבר. יש לסמן קודם טקסט בעכבר.")
                                       : QStringLiteral("Nothing selected. Select text with the "
                                                        "mouse first.")))
            << app.log().toStdString();
        const std::optional<std::pair<QRect, QImage>> toast = drawnToast(app, before);
        ASSERT_TRUE(toast) << "no toast near the top";
        const auto& [frame, shot] = *toast;
        keepShot(shot.copy(frame.adjusted(-20, -20, 20, 20)),
                 language == AppLanguage::hebrew ? "/toast-he.png" : "/toast-en.png");
        // One line of text between the 12-point margins (two lines stand over 60 points tall),
        // as wide as the sentence.
        EXPECT_LT(frame.height(), 52) << frame.width() << "x" << frame.height();
        EXPECT_GT(frame.width(), 260) << frame.width() << "x" << frame.height();
        for (const QPoint corner :
             {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
            EXPECT_EQ(shot.pixelColor(corner), desktop)
                << "a corner at " << corner.x() << "," << corner.y() << " is not the desktop's";
        EXPECT_NE(shot.pixelColor(frame.center()), desktop);
        EXPECT_EQ(app.stop(SIGTERM), 0);
    }
    run(QStringLiteral("xsetroot"), {"-solid", "black"});
}

TEST(AppDesktop, WithoutAccessibilityTheToastComesEachTimeThePromptOnce) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    struct Restore {
        ~Restore() { setAccessibilityEnabled(true); }
    } restore;
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start());
    Window window(QStringLiteral("Selected but not readable."), false);
    ASSERT_TRUE(window.waitReady());
    const QString toast =
        QStringLiteral("Reading selected text needs Accessibility permission (then relaunch).");
    const QString prompt = QStringLiteral("Accessibility: asked the desktop to switch the bus on.");

    setAccessibilityEnabled(false);
    ASSERT_FALSE(accessibilityEnabled());
    xdotool({"key", kReadSelection});
    ASSERT_TRUE(app.waitForLog(toast)) << app.log().toStdString();
    screenshot(kShots + QStringLiteral("/accessibility-off.png"));
    EXPECT_TRUE(app.waitForLog(prompt));
    EXPECT_TRUE(accessibilityEnabled()) << "the one prompt switched the bus on";

    setAccessibilityEnabled(false);
    xdotool({"key", kReadSelection});
    ASSERT_TRUE(app.waitForLog(toast, 5000, 2));
    EXPECT_EQ(app.count(prompt), 1);
    EXPECT_FALSE(accessibilityEnabled()) << "no second prompt in one run";
    EXPECT_EQ(app.count(QStringLiteral("speak runs=")), 0);
    EXPECT_EQ(app.stop(SIGTERM), 0);
}

// The desktop's workspace shown now.
QString currentWorkspace() {
    return QString::fromLatin1(
        run(QStringLiteral("xdotool"), {"get_desktop"}).value_or(QByteArray()).trimmed());
}

// The floating player's window: the application's window low on the screen.
std::optional<QRect> playerWindow(RunningApp& app) {
    for (const auto& [title, frame] : app.windows())
        if (frame.top() > 500 && frame.height() < 200)
            return frame;
    return std::nullopt;
}

TEST(AppDesktop, AWorkspaceSwitchDuringAReadKeepsThePlayerInSight) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.readingPaneEnabled = false; });
    ASSERT_TRUE(app.start());
    Window window(QStringLiteral("This sentence is long enough to be still read while the user "
                                 "goes to another workspace, and the player goes along with "
                                 "the user, to pause or stop the read from there."),
                  false);
    ASSERT_TRUE(window.waitReady());
    MonitorRecording monitor;
    xdotool({"key", kReadSelection});
    ASSERT_TRUE(monitor.waitForSound(0, 3000));
    std::optional<QRect> player;
    ASSERT_TRUE(waitUntil([&] { return (player = playerWindow(app)).has_value(); }, 5000))
        << "the player came up";
    struct BackToTheFirst {
        ~BackToTheFirst() { xdotool({"set_desktop", "0"}); }
    } restore;
    xdotool({"set_desktop", "1"});
    ASSERT_TRUE(waitUntil([] { return currentWorkspace() == QStringLiteral("1"); }, 3000));
    // The window manager has hidden what stays on the first workspace: the text window (a search
    // that finds nothing ends in failure).
    ASSERT_TRUE(waitUntil(
        [] {
            return !run(QStringLiteral("xdotool"),
                        {"search", "--onlyvisible", "--name", "selection-window"});
        },
        3000));
    std::optional<QRect> after;
    EXPECT_TRUE(waitUntil([&] { return (after = playerWindow(app)).has_value(); }, 3000))
        << "the player stayed behind on the first workspace";
    const QImage shot = screenshot(kShots + QStringLiteral("/player-on-another-workspace.png"));
    EXPECT_GT(litPixels(shot, *player), player->width() * player->height() / 3)
        << "the player is not drawn on the new workspace";
    EXPECT_TRUE(monitor.waitForSound(monitor.frames(), 3000)) << "the read goes on";
    EXPECT_EQ(app.stop(SIGTERM), 0);
}

// The X window of the application's visible window with that title and at least that wide (the
// panels carry the application's name too), or empty.
QString windowNamed(RunningApp& app, const QString& title, int minimumWidth = 0) {
    const auto ids = run(QStringLiteral("xdotool"),
                         {"search", "--onlyvisible", "--pid", QString::number(app.pid())});
    for (const QByteArray& line : ids.value_or(QByteArray()).split('\n')) {
        const QString id = QString::fromLatin1(line.trimmed());
        if (id.isEmpty())
            continue;
        const QByteArray name =
            run(QStringLiteral("xdotool"), {"getwindowname", id}).value_or(QByteArray()).trimmed();
        const QByteArray shell =
            run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id})
                .value_or(QByteArray());
        int width = 0;
        for (const QByteArray& pair : shell.split('\n'))
            if (pair.startsWith("WIDTH="))
                width = pair.mid(6).toInt();
        if (QString::fromUtf8(name) == title && width >= minimumWidth)
            return id;
    }
    return {};
}

// Bottom to top, as the window manager stacks its clients.
QStringList stacking() {
    const QString list =
        QString::fromLatin1(run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"})
                                .value_or(QByteArray()));
    QStringList out;
    for (const QString& hex :
         list.section(QLatin1Char('#'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(QString::number(hex.trimmed().toULongLong(nullptr, 16)));
    return out;
}

// The pane floats over the window being read, but never over the application's own main window:
// brought forward, the main window stands above it, and a click there reaches the main window.
TEST(AppDesktop, TheReadingPaneStandsBackUnderTheMainWindowInUse) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start());
    Window window(QStringLiteral("This sentence is read in the pane while the main window is "
                                 "brought forward and clicked, which must not read it again."),
                  false);
    ASSERT_TRUE(window.waitReady());
    xdotool({"key", kReadSelection});
    QString pane;
    ASSERT_TRUE(
        waitUntil([&] { return !(pane = windowNamed(app, "Reading pane")).isEmpty(); }, 5000));
    EXPECT_TRUE(run(QStringLiteral("xprop"), {"-id", pane, "_NET_WM_STATE"})
                    .value_or(QByteArray())
                    .contains("_NET_WM_STATE_ABOVE"))
        << "above the window being read";

    ASSERT_EQ(launchAgain(app).exitCode, 0);  // the reopen: the main window comes forward
    QString main;
    ASSERT_TRUE(
        waitUntil([&] { return !(main = windowNamed(app, "ZetoReader", 800)).isEmpty(); }, 5000));
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList order = stacking();
            return order.indexOf(pane) >= 0 && order.indexOf(pane) < order.indexOf(main);
        },
        5000))
        << "the pane stayed over the main window";
    EXPECT_FALSE(run(QStringLiteral("xprop"), {"-id", pane, "_NET_WM_STATE"})
                     .value_or(QByteArray())
                     .contains("_NET_WM_STATE_ABOVE"));
    // A click where the two meet is the main window's.
    std::optional<QRect> paneFrame, mainFrame;
    for (const auto& [title, frame] : app.windows()) {
        if (title == QStringLiteral("Reading pane"))
            paneFrame = frame;
        if (title == QStringLiteral("ZetoReader") && frame.width() > 800)
            mainFrame = frame;
    }
    ASSERT_TRUE(paneFrame && mainFrame);
    const QRect both = paneFrame->intersected(*mainFrame);
    ASSERT_FALSE(both.isEmpty());
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs=")));
    const int speaks = app.count(QStringLiteral("speak runs="));
    xdotool({"mousemove", QString::number(both.center().x()), QString::number(both.center().y()),
             "click", "1"});
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == main; }, 3000));
    EXPECT_FALSE(app.waitForLog(QStringLiteral("speak runs="), 1500, speaks + 1))
        << "the click went into the pane and read again";
    EXPECT_EQ(app.stop(SIGTERM), 0);
}

TEST(AppDesktop, QuittingWhileReadingSavesTheHistoryAndEndsCleanly) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    for (const bool fromTheTray : {true, false}) {
        SCOPED_TRACE(fromTheTray ? "the tray's Quit item" : "SIGTERM");
        TrayHost tray;
        App app([](AppSettings& s) { s.readingPaneEnabled = false; });
        ASSERT_TRUE(app.start());
        Window window(
            QStringLiteral("Quitting while this sentence is read keeps it in the history."), false);
        ASSERT_TRUE(window.waitReady());
        MonitorRecording monitor;
        xdotool({"key", kReadSelection});
        ASSERT_TRUE(monitor.waitForSound(0, 3000));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("First moveHighlight")));
        std::optional<int> status;
        if (fromTheTray) {
            ASSERT_TRUE(openTrayMenu(app));
            chooseFromTheEnd(1);
            status = app.waitForExit();
        } else {
            status = app.stop(SIGTERM);
        }
        EXPECT_EQ(status, 0);
        EXPECT_EQ(app.count(QStringLiteral("Quitting: saving")), 1) << "the quit path runs once";
        EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
        QFile history(app.dataFolder() + QStringLiteral("/reading-history.json"));
        ASSERT_TRUE(history.open(QIODevice::ReadOnly));
        const QJsonArray entries =
            QJsonDocument::fromJson(history.readAll())[QStringLiteral("entries")].toArray();
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0][QStringLiteral("kind")].toString(), QStringLiteral("selection"));
        EXPECT_GE(entries[0][QStringLiteral("wordsHeard")].toInt(), 1);
    }
}

TEST(AppDesktop, WithoutADisplayItSaysSoAndEnds) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    env.insert("HOME", privateRoot() + QStringLiteral("/no-display"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(ZETO_ZETOREADER), {});
    ASSERT_TRUE(app.waitForFinished(30000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "no abort, no core dump";
    EXPECT_EQ(app.exitCode(), 1);
    const QList<QByteArray> lines = app.readAllStandardError().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("ZetoReader needs an X display"));
}
