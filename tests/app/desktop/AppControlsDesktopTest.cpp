// The real `zetoreader` on the test desktop, pressed with the pointer and the keys as a hurried
// user presses them, in both interface languages: one Return on "Clear your reading history?"
// leaves the history, Space after the voices page's switch stays in the first-run setup, and
// "Previous sentence" pressed twice goes back to the sentence before, and a row far down a long
// history, scrolled to with the wheel past Show More, is read again when clicked.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "foundation/Localization.h"
#include "support/DesktopDriver.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
bool alive(RunningApp& app) {
    return app.pid() > 0 && ::kill(pid_t(app.pid()), 0) == 0;
}

bool hasAccessible(RunningApp& app, const QString& name, const QStringList& options = {}) {
    return run(QStringLiteral("/usr/bin/python3"), accessibleArguments(app, name, options)
                                                       << QStringLiteral("--find"))
        .has_value();
}

bool waitForAccessible(RunningApp& app, const QString& name, bool shown, int timeoutMs = 10000) {
    return waitUntil([&] { return hasAccessible(app, name) == shown; }, timeoutMs);
}

std::optional<QRect> waitForMainWindow(RunningApp& app) {
    std::optional<QRect> main;
    waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.width() >= 780)
                    main = frame;
            return main.has_value();
        },
        10000);
    return main;
}

// The tray menu's first item, Open ZetoReader.
std::optional<QRect> openMainWindow(RunningApp& app) {
    if (!openTrayMenu(app))
        return std::nullopt;
    xdotool({"key", "Down", "Return"});
    return waitForMainWindow(app);
}

// The ready card of a launch with saved settings, dismissed as a user would.
void dismissReadyCard(RunningApp& app, const QString& dismiss) {
    if (waitForAccessible(app, dismiss, true, 5000))
        run(QStringLiteral("/usr/bin/python3"), accessibleArguments(app, dismiss));
    waitForAccessible(app, dismiss, false, 5000);
}

class WithThePointer : public ::testing::TestWithParam<AppLanguage> {
protected:
    QString ui(const char* english) const {
        return localizedStringForLanguage(QString::fromUtf8(english), GetParam());
    }
    QString shot(const QString& name) const {
        return kShots + QStringLiteral("/controls-%1-%2.png")
                            .arg(GetParam() == AppLanguage::hebrew ? "he" : "en", name);
    }
    // The settings of these launches: the interface language, no reading pane, then `more`.
    std::function<void(AppSettings&)> settings(std::function<void(AppSettings&)> more = {}) const {
        return [language = GetParam(), more](AppSettings& s) {
            s.uiLanguage = language;
            s.readingPaneEnabled = false;
            if (more)
                more(s);
        };
    }
};

QJsonArray historyEntries(RunningApp& app) {
    QFile file(app.dataFolder() + QStringLiteral("/reading-history.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll())[QStringLiteral("entries")].toArray();
}

}  // namespace

// Settings ▸ About & privacy ▸ Clear…, then Return, then again Space: the history is still there.
TEST_P(WithThePointer, OneKeyOnClearHistoryLeavesTheHistory) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), settings());
    const QString text = QStringLiteral("A reading the user wants to keep.");
    ASSERT_TRUE(QDir().mkpath(app.dataFolder()));
    ASSERT_TRUE(writeOneSelectionRead(
        app, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), text, 7, 3.0));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app, ui("Dismiss"));
    ASSERT_TRUE(openMainWindow(app)) << "no main window";
    ASSERT_TRUE(clickAccessible(app, ui("Settings"))) << "no Settings row";
    ASSERT_TRUE(clickAccessible(app, ui("About & privacy"))) << "no About & privacy section";
    for (const char* key : {"Return", "space"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(clickAccessible(app, ui("Clear…"))) << "no Clear… button";
        ASSERT_TRUE(waitForAccessible(app, ui("Clear History"), true)) << "no question";
        screenshot(shot(QStringLiteral("clear-history-asked")));
        xdotool({"key", key});
        ASSERT_TRUE(waitForAccessible(app, ui("Clear History"), false)) << "the question stays";
        // The store writes a clear at once: give it a moment to show.
        waitUntil([&] { return historyEntries(app).isEmpty(); }, 1500);
        EXPECT_EQ(historyEntries(app).size(), 1) << "one key cleared the history";
    }
    ASSERT_TRUE(alive(app));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// "Previous sentence" clicked once restarts the sentence being read; clicked again a moment later,
// once the voice has gone a word on, it reads the sentence before.
TEST_P(WithThePointer, PreviousSentenceClickedTwiceReadsTheSentenceBefore) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER),
                   settings([](AppSettings& s) { s.speechRate = 0.35f; }));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app, ui("Dismiss"));
    const QString first = QStringLiteral("The first sentence is here and it goes on for a while. ");
    const QString second =
        QStringLiteral("The second sentence follows it and takes its time too. ");
    const QString third = QStringLiteral("The third sentence is the last one of this short text.");
    SelectionWindow window(QStringLiteral(ZETO_SELECTION_WINDOW), first + second + third, false);
    ASSERT_TRUE(window.waitReady());
    MonitorRecording monitor;
    xdotool({"key", "super+shift+s"});
    ASSERT_TRUE(monitor.waitForSound(0, 5000)) << app.log().toStdString();
    ASSERT_TRUE(waitForAccessible(app, ui("Previous sentence"), true)) << "no player";
    const auto lastStart = [&] {
        QRegularExpressionMatchIterator all =
            QRegularExpression(QStringLiteral("speak runs=.* from=(\\d+)")).globalMatch(app.log());
        int at = -1;
        while (all.hasNext()) at = all.next().captured(1).toInt();
        return at;
    };
    // Until a second of sound has been recorded since `from`: the voice is words into its text.
    const auto heardASecond = [&](qint64 from) {
        const std::optional<qint64> sound = monitor.waitForSound(from, 5000);
        return sound &&
               waitUntil([&] { return monitor.frames() > *sound + MonitorRecording::kRate; }, 5000);
    };
    const int secondStart = int(first.size());
    const int thirdStart = int(first.size() + second.size());
    // Next sentence twice: the third one.
    for (int i = 0; i < 2; ++i) {
        const int speaks = app.count(QStringLiteral("speak runs="));
        ASSERT_TRUE(clickAccessible(app, ui("Next sentence")));
        ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 5000, speaks + 1));
    }
    ASSERT_EQ(lastStart(), thirdStart) << app.log().toStdString();
    ASSERT_TRUE(heardASecond(monitor.frames()));
    int speaks = app.count(QStringLiteral("speak runs="));
    ASSERT_TRUE(clickAccessible(app, ui("Previous sentence")));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 5000, speaks + 1));
    EXPECT_EQ(lastStart(), thirdStart) << "the first press restarts the sentence";
    ASSERT_TRUE(heardASecond(monitor.frames()));
    speaks = app.count(QStringLiteral("speak runs="));
    ASSERT_TRUE(clickAccessible(app, ui("Previous sentence")));
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 5000, speaks + 1));
    EXPECT_EQ(lastStart(), secondStart) << "the second press does not reach the sentence before";
    EXPECT_TRUE(monitor.waitForSound(monitor.frames(), 5000)) << "the sentence before is not heard";
    screenshot(shot(QStringLiteral("previous-sentence-twice")));
    ASSERT_TRUE(alive(app));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// A history longer than a page: the wheel scrolls Home down to Show More, its click brings the
// rest, and a row from beyond the first page, scrolled to and clicked, is read again.
TEST_P(WithThePointer, ARowFarDownALongHistoryIsScrolledToAndReadAgain) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), settings());
    QStringList texts;
    for (int i = 1; i <= 60; ++i)
        texts << QStringLiteral("Reading number %1 of a long history.").arg(i);
    const QString farDown = texts[54];
    ASSERT_TRUE(QDir().mkpath(app.dataFolder()));
    ASSERT_TRUE(writeSelectionReads(app, texts));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app, ui("Dismiss"));
    const std::optional<QRect> main = openMainWindow(app);
    ASSERT_TRUE(main) << "no main window";
    ASSERT_TRUE(waitForAccessible(app, texts[0], true)) << "no history on the home screen";
    EXPECT_FALSE(hasAccessible(app, farDown)) << "a row past the first page is shown";

    // Where the element's centre is, once the wheel has brought it well inside the window.
    const QRect inside = main->adjusted(0, 60, 0, -60);
    const auto scrollTo = [&](const QString& name) -> std::optional<QPoint> {
        xdotool({"mousemove", QString::number(main->center().x()),
                 QString::number(main->center().y())});
        for (int turn = 0; turn < 80; ++turn) {
            const QStringList centre =
                QString::fromLatin1(run(QStringLiteral("/usr/bin/python3"),
                                        accessibleArguments(app, name) << QStringLiteral("--where"))
                                        .value_or(QByteArray()))
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (centre.size() == 2) {
                const QPoint at(centre[0].trimmed().toInt(), centre[1].trimmed().toInt());
                if (inside.contains(at))
                    return at;
            }
            xdotool({"click", "5"});
        }
        return std::nullopt;
    };
    const std::optional<QPoint> showMore = scrollTo(ui("Show More"));
    ASSERT_TRUE(showMore) << "the wheel does not bring Show More into the window";
    xdotool({"mousemove", QString::number(showMore->x()), QString::number(showMore->y())});
    xdotool({"click", "1"});
    const std::optional<QPoint> row = scrollTo(farDown);
    ASSERT_TRUE(row) << "the row past the first page is not reached";
    screenshot(shot(QStringLiteral("long-history-scrolled")));
    MonitorRecording monitor;
    const qint64 before = monitor.frames();
    xdotool({"mousemove", QString::number(row->x()), QString::number(row->y())});
    xdotool({"click", "1"});
    ASSERT_TRUE(monitor.waitForSound(before, 5000)) << "the row is not read again";
    ASSERT_TRUE(waitUntil(
        [&] {
            const QJsonArray entries = historyEntries(app);
            return entries.size() == 61 &&
                   std::count_if(entries.begin(), entries.end(), [&](const QJsonValue& entry) {
                       return entry[QStringLiteral("rereadText")].toString() == farDown;
                   }) == 2;
        },
        30000))
        << "the row clicked is not what was read";
    ASSERT_TRUE(alive(app));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, WithThePointer,
                         ::testing::Values(AppLanguage::english, AppLanguage::hebrew),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return info.param == AppLanguage::hebrew ? "Hebrew" : "English";
                         });

// A fresh install's wizard (Hebrew): on the voices page, "show all" then the "separate voices"
// switch clicked with the pointer rebuild the page; Space then stays in the setup.
TEST(AppControls, SpaceAfterTheVoicesPagesSwitchStaysInSetup) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    setAccessibilityEnabled(true);
    const auto hebrew = [](const char* english) {
        return localizedStringForLanguage(QString::fromUtf8(english), AppLanguage::hebrew);
    };
    const QString wizardTitle = QStringLiteral(u"הגדרת ZetoReader");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const auto wizardOpen = [&] {
        for (const auto& [title, frame] : app.windows())
            if (title == wizardTitle)
                return true;
        return false;
    };
    ASSERT_TRUE(waitUntil(wizardOpen, 20000)) << app.log().toStdString();
    const QString separate = hebrew("Speak Hebrew and English with separate voices");
    for (int i = 0; i < 2 && !hasAccessible(app, separate); ++i) {
        ASSERT_TRUE(clickAccessible(app, hebrew("Continue")));
        waitForAccessible(app, separate, true, 3000);
    }
    ASSERT_TRUE(waitForAccessible(app, separate, true)) << "not on the voices page";
    // "Show all N voices" under a column, when it has more voices than it shows.
    // "Show all N voices" under a column, when it has more voices than it shows, as in the walk
    // that found this.
    const QString showAll = QStringLiteral(u"הצגת כל");
    if (hasAccessible(app, showAll, {QStringLiteral("--contains")})) {
        ASSERT_TRUE(clickAccessible(app, showAll, {QStringLiteral("--contains")}));
        stillScreen();
    }
    ASSERT_TRUE(clickAccessible(app, separate));
    stillScreen();
    screenshot(kShots + QStringLiteral("/controls-he-voices-switch-off.png"));
    xdotool({"key", "space"});
    // A quit would end the process within this.
    app.waitForExit(1500);
    EXPECT_TRUE(alive(app)) << "Space after the switch quit: " << app.log().toStdString();
    EXPECT_TRUE(wizardOpen());
    EXPECT_FALSE(app.log().contains(QStringLiteral("Quitting")));
    if (alive(app)) {
        EXPECT_EQ(app.stop(SIGTERM), 0);
        EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
    }
}

// After a longer session (a document handed over and read, then a selection read under way)
// the quit ends within a fraction of a second: nothing of the session is left on the pool that
// the exit would wait for.
TEST(AppControls, QuitAfterALongerSessionIsQuick) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER),
                   [](AppSettings& s) { s.readingPaneEnabled = true; });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app, QStringLiteral("Dismiss"));
    MonitorRecording monitor;

    QTemporaryDir documents;
    const QString book = documents.filePath(QStringLiteral("notes.epub"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("documents/bilingual-pandoc.epub")), book));
    ASSERT_EQ(launchAgain(app, {book}).exitCode, 0);
    ASSERT_TRUE(monitor.waitForSound(0, 15000)) << "the document is not read";
    xdotool({"key", "super+shift+space"});  // pause

    SelectionWindow window(QStringLiteral(ZETO_SELECTION_WINDOW),
                           QStringLiteral("A short selection read before the quit."), false);
    ASSERT_TRUE(window.waitReady());
    int speaks = app.count(QStringLiteral("speak runs="));
    xdotool({"key", "super+shift+s"});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 10000, speaks + 1));
    ASSERT_TRUE(monitor.waitForSound(monitor.frames(), 5000));

    QElapsedTimer quit;
    quit.start();
    ::kill(pid_t(app.pid()), SIGTERM);
    ASSERT_TRUE(app.waitForExit(10000)) << "no quit";
    const qint64 took = quit.elapsed();
    RecordProperty("quit_ms", int(took));
    // 0.3 s on an ordinary build; the sanitizer's exit and a loaded machine get a margin, far
    // below the 2 s that work left on the pool holds the exit for.
    std::printf("quit took %lld ms\n", static_cast<long long>(took));
    EXPECT_LT(took, 1000) << app.log().toStdString();
    EXPECT_FALSE(app.log().contains(QStringLiteral("not waiting for work")))
        << app.log().toStdString();
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}
