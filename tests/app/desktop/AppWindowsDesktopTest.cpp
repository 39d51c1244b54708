// The real `zetoreader` on the test desktop, driven from its tray: the settings window and the main
// window, a document opened and read aloud, what was heard saved as an MP3 file, a selection read
// kept in the history and read again from the home screen, the settings window's voice and colour
// reaching the reads, a library book resumed and read on through its sections, and a document
// converted from the library into an audiobook and played.
#include <gtest/gtest.h>

#include <signal.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <numeric>

#include "BuildSettings.h"
#include "foundation/InterfaceLanguage.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "foundation/TextDirection.h"
#include "library/import/DocumentFingerprint.h"
#include "library/import/DocumentImporter.h"
#include "platform/defaults/Defaults.h"
#include "speech/SpeedFormat.h"
#include "support/DesktopDriver.h"
#include "support/StandInAuthBackend.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
struct App : RunningApp {
    explicit App(const std::function<void(AppSettings&)>& settings = {})
        : RunningApp(QStringLiteral(ZETO_ZETOREADER), settings) {}
};

// Moves the application's window whose title holds `title`.
void moveWindow(RunningApp& app, const QString& title, const QPoint& to) {
    xdotool({"search", "--onlyvisible", "--pid", QString::number(app.pid()), "--name", title,
             "windowmove", QString::number(to.x()), QString::number(to.y())});
}

// The speech layer's line for the last read: "speak runs=N (engine) from=K voices=A,B".
QString lastSpeakLine(RunningApp& app) {
    const QString log = app.log();
    const qsizetype at = log.lastIndexOf(QStringLiteral("speak runs="));
    if (at < 0)
        return {};
    return log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
}

// Opens the main window from the tray menu; its frame (a window other than `besides`), or none
// when it did not open.
// The main window's frame, once a window as wide as its minimum (other than `besides`) is up.
std::optional<QRect> waitForMainWindow(RunningApp& app, const std::optional<QRect>& besides = {},
                                       int timeoutMs = 10000) {
    std::optional<QRect> main;
    waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.width() >= 780 && frame != besides)
                    main = frame;
            return main.has_value();
        },
        timeoutMs);
    return main;
}

std::optional<QRect> openMainWindow(RunningApp& app, const std::optional<QRect>& besides = {}) {
    if (!openTrayMenu(app))
        return std::nullopt;
    chooseFromTheTop(1);  // Open ZetoReader
    return waitForMainWindow(app, besides);
}

// A fresh install speaks Hebrew.
const QString kWizardTitle = QStringLiteral(u"הגדרת ZetoReader");

bool wizardOpen(RunningApp& app, const QString& wizardTitle = kWizardTitle) {
    for (const auto& [title, frame] : app.windows())
        if (title == wizardTitle)
            return true;
    return false;
}

// The wizard's own window once it shows (the application has others: the player, the tray's).
std::optional<QString> waitForWizard(RunningApp& app, const QString& title = kWizardTitle) {
    std::optional<QString> window;
    waitUntil(
        [&] {
            const auto ids = run(QStringLiteral("xdotool"),
                                 {"search", "--onlyvisible", "--pid", QString::number(app.pid()),
                                  "--name", QStringLiteral("^%1$").arg(title)});
            if (ids && !ids->trimmed().isEmpty())
                window = QString::fromLatin1(ids->trimmed().split('\n').first());
            return window.has_value();
        },
        20000);
    return window;
}

// Once the wizard's window keeps its frame between two looks: a page's change has played.
void waitForTheWizardToSettle(RunningApp& app) {
    std::optional<QRect> last;
    waitUntil(
        [&] {
            std::optional<QRect> now;
            for (const auto& [title, frame] : app.windows())
                if (title == kWizardTitle)
                    now = frame;
            const bool settled = now && now == last;
            last = now;
            return settled;
        },
        3000);
}

// Presses Return, each page's primary button, until the wizard closes; a screenshot of every
// page, named after `shots`. False when it is still open after `pages` presses.
bool walkTheWizard(RunningApp& app, const QString& window, const QString& shots, int pages = 12) {
    // A page change can take the window off the list for a moment: it has closed only when it
    // does not come back.
    const auto stillOpen = [&] { return waitUntil([&] { return wizardOpen(app); }, 500); };
    for (int page = 0; page < pages && stillOpen(); ++page) {
        xdotool({"windowactivate", "--sync", window});
        waitForTheWizardToSettle(app);
        screenshot(kShots + QStringLiteral("/%1-%2.png").arg(shots).arg(page));
        xdotool({"key", "Return"});
        waitUntil([&] { return !wizardOpen(app); }, 1500);
    }
    return !wizardOpen(app);
}

// The ready card, near the top in the middle of the 1280-pixel-wide screen.
std::optional<QRect> waitForReadyCard(RunningApp& app, int timeoutMs = 10000) {
    std::optional<QRect> card;
    waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.top() < 80 && frame.height() > 100 && frame.width() < 700 &&
                    std::abs(frame.center().x() - 640) < 60)
                    card = frame;
            return card.has_value();
        },
        timeoutMs);
    return card;
}

// Whether the application has an element of that name on screen.
bool hasAccessible(RunningApp& app, const QString& name) {
    return run(QStringLiteral("/usr/bin/python3"), accessibleArguments(app, name)
                                                       << QStringLiteral("--find"))
        .has_value();
}

// Whether a text (a label as well as a control) is on screen, whole or with the direction mark a
// Hebrew interface adds.
bool showsText(RunningApp& app, const QString& text) {
    return run(QStringLiteral("/usr/bin/python3"),
               accessibleArguments(app, text, {QStringLiteral("--contains")})
                   << QStringLiteral("--where") << QStringLiteral("--find"))
        .has_value();
}

// After a start with saved settings the ready card stands at the top of the screen for a while;
// dismissed as a user would, it keeps out of the clicks and screenshots that follow.
void dismissReadyCard(RunningApp& app, const QString& dismiss = QStringLiteral("Dismiss")) {
    if (!waitForReadyCard(app))
        return;
    pressAccessible(app, dismiss);
    waitUntil([&] { return !waitForReadyCard(app, 0); }, 5000);
}

// Once the application has an element of that name (`shown`), or none any more.
bool waitForAccessible(RunningApp& app, const QString& name, bool shown) {
    return waitUntil([&] { return hasAccessible(app, name) == shown; }, 10000);
}

// Types a path into the file panel that has the focus and confirms it.
void answerFilePanel(const QString& path) {
    xdotool({"key", "ctrl+a"});
    xdotool({"type", "--delay", "20", path});
    xdotool({"key", "Return"});
}

// The library's one row once a conversion has given it its audiobook, or none by the deadline.
std::optional<QJsonObject> waitForTheAudiobookRow(RunningApp& app, int timeoutMs = 90000) {
    std::optional<QJsonObject> row;
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    waitUntil(
        [&] {
            if (!library.open(QIODevice::ReadOnly))
                return false;
            const QJsonDocument rows = QJsonDocument::fromJson(library.readAll());
            library.close();
            const QJsonArray entries =
                rows.isArray() ? rows.array() : rows[QStringLiteral("entries")].toArray();
            if (entries.size() == 1 &&
                entries[0].toObject().contains(QStringLiteral("audiobookPath")))
                row = entries[0].toObject();
            return row.has_value();
        },
        timeoutMs);
    return row;
}

// A file manager on the session bus that only notes which files it was asked to show.
class FileManagerStandIn : public QDBusVirtualObject {
public:
    FileManagerStandIn() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        registered =
            bus.registerService(kName) &&
            bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), this);
    }
    ~FileManagerStandIn() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        bus.unregisterService(kName);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != QStringLiteral("ShowItems") || message.arguments().isEmpty())
            return false;
        shown << message.arguments().first().toStringList();
        connection.send(message.createReply());
        return true;
    }
    bool registered = false;
    QStringList shown;

private:
    inline static const QString kName = QStringLiteral("org.freedesktop.FileManager1");
};

}  // namespace

namespace {

// Whether the process still runs (a crash ends it, and QProcess reaps it at once).
bool alive(RunningApp& app) {
    return app.pid() > 0 && ::kill(pid_t(app.pid()), 0) == 0;
}

// Clicks, then waits until the screen in `area` changed (a page, a card or a menu moved);
// false when the process ended.
bool clickAndWatch(RunningApp& app, const QString& name, const QRect& area,
                   const QStringList& filters = {}) {
    const QImage before = screenshot().copy(area);
    if (!clickAccessible(app, name, filters))
        return false;
    waitUntil([&] { return !alive(app) || screenshot().copy(area) != before; }, 3000);
    return alive(app);
}

// Where the pointer is on the screen.
QPoint pointerPosition() {
    const QStringList shell =
        QString::fromLatin1(
            run(QStringLiteral("xdotool"), {"getmouselocation", "--shell"}).value_or(QByteArray()))
            .split('\n');
    QPoint at;
    for (const QString& line : shell) {
        if (line.startsWith(QLatin1String("X=")))
            at.setX(line.mid(2).toInt());
        if (line.startsWith(QLatin1String("Y=")))
            at.setY(line.mid(2).toInt());
    }
    return at;
}

// A popup menu of the application opened at `at` (menus are not on the accessibility bus).
std::optional<QRect> waitForMenuAt(RunningApp& app, const QPoint& at) {
    std::optional<QRect> menu;
    waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.height() < 400 && frame.width() < 500 &&
                    frame.adjusted(-8, -8, 8, 8).contains(at))
                    menu = frame;
            return menu.has_value();
        },
        5000);
    return menu;
}

// The runs of text in a picture: rows (or, inside `rows`, columns) holding dark pixels, with
// gaps of at least `gap` between runs.
QList<std::pair<int, int>> inkRuns(const QImage& shot, bool columns,
                                   std::pair<int, int> rows = {0, -1}, int gap = 1) {
    if (rows.second < 0)
        rows.second = shot.height();
    const int length = columns ? shot.width() : shot.height();
    QList<std::pair<int, int>> runs;
    int start = -1, blank = 0;
    for (int i = 0; i <= length; ++i) {
        int ink = 0;
        if (i < length) {
            for (int j = columns ? rows.first : 0; j < (columns ? rows.second : shot.width()); ++j)
                ink += qGray(columns ? shot.pixel(i, j) : shot.pixel(j, i)) < 110;
        }
        if (ink > (columns ? 0 : 1)) {
            if (start < 0)
                start = i;
            blank = 0;
        } else if (start >= 0 && (++blank >= gap || i == length)) {
            if (i - blank + 1 - start >= (columns ? 2 : 5))
                runs.append({start, i - blank + 1});
            start = -1;
        }
    }
    return runs;
}

// Clicks the menu's item `index` (separators do not count): the items are the runs of text
// down the menu's picture.
bool clickMenuItem(const QRect& menu, int index) {
    const QList<std::pair<int, int>> bands = inkRuns(screenshot().copy(menu), false);
    if (index >= bands.size())
        return false;
    const int y = menu.top() + (bands[index].first + bands[index].second) / 2;
    xdotool({"mousemove", QString::number(menu.left() + menu.width() / 3), QString::number(y)});
    xdotool({"click", "1"});
    return true;
}

// Clicks the label `index` of the lowest line of text in a popup (a row of chips).
bool clickInLowestRow(const QRect& popup, int index) {
    const QImage shot = screenshot().copy(popup);
    // Without a compositor a rounded popup has black corners: runs at its edges are not text.
    const auto inside = [](QList<std::pair<int, int>> runs, int length) {
        runs.removeIf(
            [length](const std::pair<int, int>& r) { return r.first == 0 || r.second == length; });
        return runs;
    };
    const QList<std::pair<int, int>> bands = inside(inkRuns(shot, false), shot.height());
    if (bands.isEmpty())
        return false;
    const QList<std::pair<int, int>> labels =
        inside(inkRuns(shot, true, bands.last(), 8), shot.width());
    if (index >= labels.size())
        return false;
    xdotool({"mousemove",
             QString::number(popup.left() + (labels[index].first + labels[index].second) / 2),
             QString::number(popup.top() + (bands.last().first + bands.last().second) / 2)});
    xdotool({"click", "1"});
    return true;
}

// The library file's rows, or none while it cannot be read.
QJsonArray libraryRows(RunningApp& app) {
    QFile file(app.dataFolder() + QStringLiteral("/library.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument rows = QJsonDocument::fromJson(file.readAll());
    return rows.isArray() ? rows.array() : rows[QStringLiteral("entries")].toArray();
}

QJsonObject libraryRow(const QString& title, const QString& path, bool starred) {
    return {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
            {QStringLiteral("title"), title},
            {QStringLiteral("path"), path},
            {QStringLiteral("fingerprint"),
             QJsonObject{{QStringLiteral("sectionCount"), 1}, {QStringLiteral("textHash"), "1"}}},
            {QStringLiteral("sectionIndex"), 0},
            {QStringLiteral("lastOpened"), double(QDateTime::currentSecsSinceEpoch() - 978307200)},
            {QStringLiteral("isFinished"), false},
            {QStringLiteral("isStarred"), starred}};
}

// A row of the library file by its title.
QJsonObject rowTitled(RunningApp& app, const QString& title) {
    for (const QJsonValue& row : libraryRows(app))
        if (row[QStringLiteral("title")].toString() == title)
            return row.toObject();
    return {};
}

// The tray host of the desktops that draw the tray's menu themselves (tests/app/desktop/
// sni_host.py): its watcher for the test's lifetime, and its clicks in the item's menu.
class StatusNotifierHost {
public:
    StatusNotifierHost() {
        watcher_.start(QStringLiteral("/usr/bin/python3"), {script(), QStringLiteral("watch")});
        up_ = waitUntil([&] { return output().contains("ready"); }, 10000);
    }
    ~StatusNotifierHost() {
        watcher_.kill();
        watcher_.waitForFinished();
    }
    bool isUp() const { return up_; }
    bool hasItem() {
        return waitUntil([&] { return output().contains("item "); }, 10000);
    }
    // Opens each submenu on the path and clicks its last item.
    bool click(const QStringList& path) {
        return run(QStringLiteral("/usr/bin/python3"), QStringList{script(), "click"} + path)
            .has_value();
    }
    // The items of a submenu: title and check state (1 checked, 0 not, -1 no check).
    QList<std::pair<QString, int>> list(const QStringList& path) {
        QList<std::pair<QString, int>> items;
        const std::optional<QByteArray> out =
            run(QStringLiteral("/usr/bin/python3"), QStringList{script(), "list"} + path);
        for (const QString& line : QString::fromUtf8(out.value_or(QByteArray())).split('\n'))
            if (const QStringList parts = line.split('\t'); parts.size() == 2)
                items.append({parts[0], parts[1].toInt()});
        return items;
    }

private:
    static QString script() {
        return QStringLiteral(ZETO_SOURCE_DIR "/tests/app/desktop/sni_host.py");
    }
    QByteArray output() {
        watcher_.waitForReadyRead(50);
        output_ += watcher_.readAllStandardOutput();
        return output_;
    }
    QProcess watcher_;
    QByteArray output_;
    bool up_ = false;
};

}  // namespace

// The wizard as a new user walks it: every page's main button and Back pressed with the pointer
// (each press replaces the footer holding the button), and Space on the first page, which goes
// on and never quits.
TEST(AppWindows, TheWizardIsWalkedWithTheMouseForwardAndBack) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    setAccessibilityEnabled(true);
    const auto hebrew = [](const char* english) {
        return localizedStringForLanguage(QString::fromUtf8(english), AppLanguage::hebrew);
    };
    const QString next = hebrew("Continue"), back = hebrew("Back"), finish = hebrew("Finish");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
    ASSERT_TRUE(app.start()) << qPrintable(app.log());
    const std::optional<QString> window = waitForWizard(app);
    ASSERT_TRUE(window) << qPrintable(app.log());
    xdotool({"windowactivate", "--sync", *window});
    waitForTheWizardToSettle(app);
    const std::optional<QRect> frame = waitForWindow(app, kWizardTitle);
    ASSERT_TRUE(frame);

    xdotool({"key", "space"});
    ASSERT_TRUE(waitForAccessible(app, back, true)) << "Space did not go on to the second page";
    ASSERT_TRUE(alive(app));
    waitForTheWizardToSettle(app);
    screenshot(kShots + QStringLiteral("/setup-mouse-space.png"));
    ASSERT_TRUE(clickAndWatch(app, back, *frame)) << qPrintable(app.log());
    ASSERT_TRUE(waitForAccessible(app, back, false)) << "Back did not return to the first page";

    int pages = 0;
    bool wentBack = false;
    // A window list read while a page is replaced can miss the wizard: closed is closed for a
    // while.
    const auto stillOpen = [&] {
        return wizardOpen(app) || waitUntil([&] { return wizardOpen(app); }, 1000);
    };
    while (stillOpen() && pages < 14) {
        waitForTheWizardToSettle(app);
        screenshot(kShots + QStringLiteral("/setup-mouse-%1.png").arg(pages));
        if (pages == 3 && !wentBack) {
            wentBack = true;
            ASSERT_TRUE(clickAndWatch(app, back, *frame)) << qPrintable(app.log());
            continue;
        }
        const QString button = hasAccessible(app, finish) ? finish : next;
        ASSERT_TRUE(clickAndWatch(app, button, *frame))
            << "page " << pages << ": " << qPrintable(app.log());
        ++pages;
        waitUntil([&] { return !wizardOpen(app); }, 500);
    }
    EXPECT_TRUE(wentBack);
    EXPECT_FALSE(wizardOpen(app)) << "the wizard is still open after " << pages << " pages";
    ASSERT_TRUE(waitForReadyCard(app)) << qPrintable(app.log());
    EXPECT_TRUE(alive(app));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << qPrintable(app.log());
}

// The ready card in Hebrew: its title "ZetoReader פועל" reads from the right, the product name
// first, so the long Latin word's ink stands at the card's right and the short Hebrew word at
// its left (a title laid out by its first letter puts "ZetoReader" at the left).
TEST(AppWindows, TheHebrewReadyCardShowsTheProductNameAtTheRightOfItsTitle) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const QString title =
        localizedStringForLanguage(QStringLiteral("ZetoReader is running"), AppLanguage::hebrew);
    ASSERT_TRUE(title.startsWith(QStringLiteral("ZetoReader "))) << title.toStdString();
    ASSERT_LT(title.size() - 11, 8) << "the Hebrew word is no longer the short one";
    // With a tray, no toast about a missing one lies over the card.
    TrayHost tray;
    App app([](AppSettings& s) { s.uiLanguage = AppLanguage::hebrew; });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const std::optional<QRect> card = waitForReadyCard(app);
    ASSERT_TRUE(card) << app.log().toStdString();
    // Once it has faded in: two pictures alike.
    QImage shot;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage now = screenshot().copy(*card);
            const bool settled = now == shot && !inkRuns(now, false).isEmpty();
            shot = now;
            return settled;
        },
        5000));
    QDir().mkpath(kShots);
    shot.save(kShots + QStringLiteral("/ready-card-he.png"));
    // Without a compositor the rounded card has black corners: runs at its edges are not text.
    const auto inside = [](QList<std::pair<int, int>> runs, int length) {
        runs.removeIf(
            [length](const std::pair<int, int>& r) { return r.first == 0 || r.second == length; });
        return runs;
    };
    const QList<std::pair<int, int>> lines = inside(inkRuns(shot, false), shot.height());
    ASSERT_FALSE(lines.isEmpty());
    // The title's words: letters touch or nearly, words stand a space apart.
    const QList<std::pair<int, int>> words =
        inside(inkRuns(shot, true, lines.first(), 4), shot.width());
    ASSERT_GE(words.size(), 2);
    const auto width = [](const std::pair<int, int>& r) { return r.second - r.first; };
    EXPECT_GT(width(words.last()), 2 * width(words.first()))
        << "the rightmost word is not the Latin one: " << words.first().first << "-"
        << words.first().second << " and " << words.last().first << "-" << words.last().second;
    // Aligned at the card's right: the title's ink ends near the right edge, not the left.
    EXPECT_LT(shot.width() - words.last().second, words.first().first);
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// A Library card's buttons and menu pressed with the pointer while the shelf rebuilds under
// them: un-star, star, the context menu, the trash with its confirmation.
class ClickedWithTheMouse : public ::testing::TestWithParam<AppLanguage> {
protected:
    QString ui(const char* english) const {
        return localizedStringForLanguage(QString::fromUtf8(english), GetParam());
    }
};

// A history row read again from the home screen, then its menu opened with the right button while
// the read goes on: the read ends and is recorded, which rebuilds the list under the menu, and the
// click on Delete from History still deletes the row instead of landing on the row beneath.
TEST(AppWindows, AHistoryRowsMenuOpenWhileItsReadEndsStillDeletesIt) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.readingPaneEnabled = false; });
    const QString text = QStringLiteral("A row deleted while its menu waits for the read to end.");
    const QString first = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(QDir().mkpath(app.dataFolder()));
    ASSERT_TRUE(writeOneSelectionRead(app, first, text, 11, 4.0));
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    MonitorRecording monitor;

    QFile history(app.dataFolder() + QStringLiteral("/reading-history.json"));
    QJsonArray entries;
    const auto entriesWritten = [&](qsizetype count) {
        return waitUntil(
            [&] {
                if (!history.open(QIODevice::ReadOnly))
                    return false;
                entries =
                    QJsonDocument::fromJson(history.readAll())[QStringLiteral("entries")].toArray();
                history.close();
                return entries.size() == count;
            },
            5000);
    };
    ASSERT_TRUE(openMainWindow(app)) << "no main window";
    const qint64 before = monitor.frames();
    ASSERT_TRUE(clickAccessible(app, text)) << "no history row on the home screen";
    ASSERT_TRUE(monitor.waitForSound(before, 5000)) << "the row is not read again";
    ASSERT_TRUE(clickAccessible(app, text, {}, QStringLiteral("3")));
    const std::optional<QRect> menu = waitForMenuAt(app, pointerPosition());
    ASSERT_TRUE(menu) << "no context menu";
    ASSERT_TRUE(monitor.waitForSilence(1500, 30000)) << "the second read does not end";
    ASSERT_TRUE(entriesWritten(2)) << "the second read is not recorded";
    screenshot(kShots + QStringLiteral("/history-menu-after-the-read.png"));

    // Delete from History, the menu's last line.
    const QList<std::pair<int, int>> lines = inkRuns(screenshot().copy(*menu), false);
    ASSERT_GE(lines.size(), 2) << "the menu is gone";
    const qint64 deleted = monitor.frames();
    xdotool({"mousemove", QString::number(menu->left() + menu->width() / 3),
             QString::number(menu->top() + (lines.last().first + lines.last().second) / 2)});
    xdotool({"click", "1"});
    ASSERT_TRUE(entriesWritten(1)) << app.log().toStdString();
    EXPECT_NE(entries[0][QStringLiteral("id")].toString(), first)
        << "the row clicked is still there";
    EXPECT_FALSE(monitor.waitForSound(deleted, 2000)) << "a click meant for the menu read a row";
    ASSERT_TRUE(alive(app));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST_P(ClickedWithTheMouse, ALibraryCardsStarTrashAndMenu) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    const AppLanguage language = GetParam();
    App app([language](AppSettings& s) { s.uiLanguage = language; });
    const QString shots =
        language == AppLanguage::hebrew ? QStringLiteral("he") : QStringLiteral("en");
    const QString book = app.home() + QStringLiteral("/bilingual.epub");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.epub"), book));
    const QString audio = app.home() + QStringLiteral("/Heard.mp3");
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/speech-en-24k.mp3"), audio));
    const QString starredTitle = QStringLiteral("Starred Book"),
                  audioTitle = QStringLiteral("Heard");
    QJsonObject converted = libraryRow(audioTitle, book, false);
    converted[QStringLiteral("audiobookPath")] = audio;
    ASSERT_TRUE(QDir().mkpath(app.dataFolder()));
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write(
        QJsonDocument(QJsonArray{libraryRow(starredTitle, book, true), converted}).toJson());
    library.close();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app, ui("Dismiss"));

    const std::optional<QRect> main = openMainWindow(app);
    ASSERT_TRUE(main) << "no main window";
    ASSERT_TRUE(clickAndWatch(app, ui("Library"), *main));
    ASSERT_TRUE(waitForAccessible(app, starredTitle, true)) << "no card for the starred book";
    screenshot(kShots + QStringLiteral("/library-mouse-%1-books.png").arg(shots));

    // The starred book's filled star: it leaves the shelf.
    ASSERT_TRUE(clickAndWatch(app, ui("Remove Star"), *main)) << app.log().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return rowTitled(app, starredTitle)[QStringLiteral("isStarred")] == false; }, 5000));
    EXPECT_TRUE(waitForAccessible(app, starredTitle, false));
    // The audiobook's star, shown as the pointer comes over its card.
    ASSERT_TRUE(clickAndWatch(app, ui("Star"), *main)) << app.log().toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return rowTitled(app, audioTitle)[QStringLiteral("isStarred")] == true; }, 5000));
    screenshot(kShots + QStringLiteral("/library-mouse-%1-starred.png").arg(shots));

    // Its context menu, opened with the right button on the cover: Open, Remove Star, Show in
    // File Manager, Delete Audiobook.
    ASSERT_TRUE(clickAccessible(app, audioTitle, {QStringLiteral("--role=push button")},
                                QStringLiteral("3")));
    const std::optional<QRect> menu = waitForMenuAt(app, pointerPosition());
    ASSERT_TRUE(menu) << "no context menu";
    screenshot(kShots + QStringLiteral("/library-mouse-%1-menu.png").arg(shots));
    ASSERT_TRUE(clickMenuItem(*menu, 1));
    ASSERT_TRUE(waitUntil(
        [&] { return rowTitled(app, audioTitle)[QStringLiteral("isStarred")] == false; }, 5000))
        << app.log().toStdString();
    ASSERT_TRUE(alive(app));

    // The trash, then Delete Audiobook in its confirmation: the file goes, the card with it.
    ASSERT_TRUE(clickAccessible(app, ui("Delete Audiobook")));
    const QString question =
        localizedStringForLanguage(QStringLiteral(u"Delete the audiobook for “%@”?"), language)
            .replace(QStringLiteral("%@"), isolated(audioTitle));
    ASSERT_TRUE(waitForWindow(app, question)) << "no confirmation";
    screenshot(kShots + QStringLiteral("/library-mouse-%1-delete.png").arg(shots));
    ASSERT_TRUE(clickAccessible(app, ui("Delete Audiobook"), {QStringLiteral("--in=") + question}));
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(audio); }, 5000))
        << app.log().toStdString();
    // The row is saved just after the file goes.
    EXPECT_TRUE(waitUntil(
        [&] { return !rowTitled(app, audioTitle).contains(QStringLiteral("audiobookPath")); },
        5000));
    EXPECT_TRUE(waitForAccessible(app, audioTitle, false));
    ASSERT_TRUE(alive(app));
    screenshot(kShots + QStringLiteral("/library-mouse-%1-empty.png").arg(shots));

    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// A starred book opened from its Library card, then the card's menu opened with the right button
// while it reads: the read ends and the shelf is republished under the menu, and the click on
// Remove Star still unstars the book instead of landing on the cover beneath and reading it again.
TEST(AppWindows, ALibraryCardsMenuOpenWhileItsBookEndsStillActsOnIt) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.readingPaneEnabled = false; });
    const QString book = app.home() + QStringLiteral("/short.pdf");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/hebrew-libreoffice.pdf"), book));
    const QString title = QStringLiteral("short");  // the title the document gives itself
    ASSERT_TRUE(QDir().mkpath(app.dataFolder()));
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write(QJsonDocument(QJsonArray{libraryRow(title, book, true)}).toJson());
    library.close();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app);
    const std::optional<QRect> main = openMainWindow(app);
    ASSERT_TRUE(main) << "no main window";
    ASSERT_TRUE(clickAndWatch(app, QStringLiteral("Library"), *main));
    ASSERT_TRUE(waitForAccessible(app, title, true)) << "no card for the starred book";

    MonitorRecording monitor;
    ASSERT_TRUE(clickAccessible(app, title, {QStringLiteral("--role=push button")}));
    ASSERT_TRUE(monitor.waitForSound(0, 5000)) << app.log().toStdString();
    // The pointer is still on the cover.
    xdotool({"click", "3"});
    const std::optional<QRect> menu = waitForMenuAt(app, pointerPosition());
    ASSERT_TRUE(menu) << "no context menu";
    ASSERT_TRUE(monitor.waitForSilence(1500, 60000)) << "the book does not end";
    ASSERT_TRUE(waitUntil(
        [&] { return rowTitled(app, title)[QStringLiteral("isFinished")] == true; }, 5000))
        << "the book is not kept as finished";
    screenshot(kShots + QStringLiteral("/library-menu-after-the-book.png"));

    // Open, then Remove Star.
    const qint64 chosen = monitor.frames();
    ASSERT_TRUE(clickMenuItem(*menu, 1)) << "the menu is gone";
    ASSERT_TRUE(waitUntil(
        [&] { return rowTitled(app, title)[QStringLiteral("isStarred")] == false; }, 5000))
        << app.log().toStdString();
    EXPECT_FALSE(monitor.waitForSound(chosen, 2000)) << "a click meant for the menu read the book";
    ASSERT_TRUE(alive(app));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// The main window's sidebar rows and the floating player's buttons, clicked one after another,
// in either interface language.

TEST_P(ClickedWithTheMouse, TheSidebarRowsAndThePlayersButtons) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    const AppLanguage language = GetParam();
    App app([language](AppSettings& s) {
        s.uiLanguage = language;
        s.readingPaneEnabled = false;
        s.speechRate = 0.35f;
    });
    const QString shots =
        language == AppLanguage::hebrew ? QStringLiteral("he") : QStringLiteral("en");
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app, ui("Dismiss"));
    const std::optional<QRect> main = openMainWindow(app);
    ASSERT_TRUE(main) << "no main window";
    for (const char* row : {"Library", "Voices", "Shortcuts", "Settings", "Help", "Home"}) {
        ASSERT_TRUE(clickAndWatch(app, ui(row), *main)) << row << ": " << app.log().toStdString();
        screenshot(kShots +
                   QStringLiteral("/sidebar-mouse-%1-%2.png").arg(shots, QLatin1String(row)));
    }

    SelectionWindow window(
        QStringLiteral(ZETO_SELECTION_WINDOW),
        QStringLiteral("The player's buttons are pressed one after another while this read goes "
                       "on. Each sentence is long enough for a press to land. The restart goes "
                       "back to the start. The next sentence skips ahead, and the previous one "
                       "comes back again."),
        false);
    ASSERT_TRUE(window.waitReady());
    MonitorRecording monitor;
    xdotool({"key", "super+shift+s"});
    ASSERT_TRUE(monitor.waitForSound(0, 5000)) << app.log().toStdString();
    ASSERT_TRUE(waitForAccessible(app, ui("Pause"), true)) << "no player";
    const QRect screen(0, 0, 1280, 800);
    screenshot(kShots + QStringLiteral("/player-mouse-%1-reading.png").arg(shots));
    for (const char* button :
         {"Pause", "Resume", "Next sentence", "Previous sentence", "Restart", "Reading speed"}) {
        ASSERT_TRUE(clickAndWatch(app, ui(button), screen))
            << button << ": " << app.log().toStdString();
        screenshot(kShots +
                   QStringLiteral("/player-mouse-%1-%2.png").arg(shots, QLatin1String(button)));
    }
    // A preset of the speed popover (the fourth chip from the left: 1.5× in English, 1.2× in the
    // mirrored Hebrew row): the sentence starts again at that speed. A popup is not on the
    // accessibility bus; its chips are found in its picture.
    std::optional<QRect> popover;
    for (const auto& [title, frame] : app.windows())
        if (frame.width() < 500 && frame.height() < 260 && frame.bottom() > 500)
            popover = frame;
    ASSERT_TRUE(popover) << "no speed popover";
    const int speaks = app.count(QStringLiteral("speak runs="));
    ASSERT_TRUE(clickInLowestRow(*popover, 3));
    EXPECT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 5000, speaks + 1))
        << "the preset did not restart the sentence at its speed";
    ASSERT_TRUE(alive(app));
    screenshot(kShots + QStringLiteral("/player-mouse-%1-faster.png").arg(shots));
    ASSERT_TRUE(clickAndWatch(app, ui("Stop and close"), screen));
    // The first click may only close the speed popover.
    if (hasAccessible(app, ui("Stop and close"))) {
        ASSERT_TRUE(clickAndWatch(app, ui("Stop and close"), screen));
    }
    EXPECT_TRUE(waitForAccessible(app, ui("Stop and close"), false));
    EXPECT_TRUE(monitor.waitForSilence(1000, 5000)) << "the read goes on";
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// A book opened from the Library's cover: its pane shows the marked word in front of the main
// window, clear of the sidebar, whose rows still take the clicks meant for them.
TEST_P(ClickedWithTheMouse, AReadFromTheLibraryShowsItsPaneAndLeavesTheSidebarClickable) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    const AppLanguage language = GetParam();
    App app([language](AppSettings& s) {
        s.uiLanguage = language;
        s.speechRate = 0.2f;
    });
    const QString book = app.home() + QStringLiteral("/bilingual.epub");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.epub"), book));
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(book));
    const QJsonObject row{
        {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("title"), document.title()},
        {QStringLiteral("path"), book},
        {QStringLiteral("fingerprint"), DocumentFingerprint::of(document.sections()).toJson()},
        // The long second section, so the read stays in it while the sidebar is clicked.
        {QStringLiteral("sectionIndex"), 1},
        {QStringLiteral("characterOffset"), 0},
        {QStringLiteral("lastOpened"), double(QDateTime::currentSecsSinceEpoch() - 978307200)},
        {QStringLiteral("isFinished"), false},
        {QStringLiteral("isStarred"), true}};
    ASSERT_TRUE(QDir().mkpath(app.dataFolder()));
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write(QJsonDocument(QJsonArray{row}).toJson());
    library.close();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app, ui("Dismiss"));
    const std::optional<QRect> main = openMainWindow(app);
    ASSERT_TRUE(main) << "no main window";
    ASSERT_TRUE(clickAccessible(app, ui("Library")));
    ASSERT_TRUE(clickAccessible(app, document.title())) << "no cover for the book";
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="))) << app.log().toStdString();
    const std::optional<QRect> pane = waitForWindow(app, ui("Reading pane"), 5000);
    ASSERT_TRUE(pane) << "no reading pane";
    const QString shots =
        language == AppLanguage::hebrew ? QStringLiteral("he") : QStringLiteral("en");
    std::optional<QRect> mark;
    EXPECT_TRUE(
        waitUntil([&] { return (mark = paneWordFill(screenshot(), *pane)).has_value(); }, 8000))
        << "no marked word to be seen in the pane";
    screenshot(kShots + QStringLiteral("/library-read-pane-%1.png").arg(shots));
    // The sidebar runs along the window's leading side.
    const int sidebarWidth = 220;
    const QRect sidebar =
        language == AppLanguage::hebrew
            ? QRect(main->right() - sidebarWidth, main->top(), sidebarWidth, main->height())
            : QRect(main->left(), main->top(), sidebarWidth, main->height());
    EXPECT_FALSE(pane->intersects(sidebar)) << "the pane covers the sidebar";

    const int speaks = app.count(QStringLiteral("speak runs="));
    ASSERT_TRUE(clickAndWatch(app, ui("Home"), *main)) << app.log().toStdString();
    EXPECT_FALSE(app.waitForLog(QStringLiteral("speak runs="), 1500, speaks + 1))
        << "the click meant for the sidebar went into the pane";
    EXPECT_TRUE(waitForAccessible(app, ui("Read region"), true)) << "the Home page did not open";
    screenshot(kShots + QStringLiteral("/library-read-sidebar-home-%1.png").arg(shots));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// "Read region" on the Home page steps the main window aside; Esc ends the choice, and the
// window comes back.
TEST_P(ClickedWithTheMouse, EscapeFromARegionChosenFromHomeBringsTheMainWindowBack) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    const AppLanguage language = GetParam();
    App app([language](AppSettings& s) { s.uiLanguage = language; });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app, ui("Dismiss"));
    const std::optional<QRect> main = openMainWindow(app);
    ASSERT_TRUE(main) << "no main window";
    ASSERT_TRUE(clickAccessible(app, ui("Read region")));
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.width() >= 1200 && frame.height() >= 760)
                    return true;
            return false;
        },
        5000))
        << "the region selector did not come up";
    // The main window, not the selector over the whole screen.
    const auto mainShown = [&] {
        for (const auto& [title, frame] : app.windows())
            if (frame.width() >= 780 && frame.width() < 1200)
                return true;
        return false;
    };
    EXPECT_FALSE(mainShown()) << "the main window did not step aside";
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitUntil(mainShown, 5000)) << "the main window did not come back";
    EXPECT_EQ(app.stop(SIGTERM), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, ClickedWithTheMouse,
                         ::testing::Values(AppLanguage::english, AppLanguage::hebrew),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return info.param == AppLanguage::hebrew ? "Hebrew" : "English";
                         });

// On a tray host that draws the menu itself (StatusNotifierItem): a Hebrew PDF written by an
// office suite, opened from the tray, is heard and kept in the history in reading order, and the
// tray's Recent Documents › Star in Library puts it in the Library.
TEST(AppWindows, OnAStatusNotifierTrayAHebrewPDFOpenedFromItIsReadAndStarredIntoTheLibrary) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    StatusNotifierHost host;
    ASSERT_TRUE(host.isUp());
    App app([](AppSettings& s) { s.continuousReadingEnabled = false; });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    ASSERT_TRUE(host.hasItem()) << "the application's item did not register";
    dismissReadyCard(app);
    const QString document = app.home() + QStringLiteral("/guide.pdf");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/hebrew-libreoffice.pdf"),
        document));
    const QString firstLine = QStringLiteral(u"מדריך קצר לקריאה בקול");

    MonitorRecording monitor;
    ASSERT_TRUE(host.click({QStringLiteral(u"Open Document…")}));
    ASSERT_TRUE(waitForWindow(app, QStringLiteral("Choose a PDF, EPUB, or DOCX")))
        << "no open panel";
    answerFilePanel(document);
    ASSERT_TRUE(monitor.waitForSound(0, 10000)) << "the document is not heard";
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs=")));
    EXPECT_TRUE(lastSpeakLine(app).contains(QStringLiteral("/he")))
        << lastSpeakLine(app).toStdString();
    const std::optional<QRect> pane = waitForWindow(app, QStringLiteral("Reading pane"), 5000);
    ASSERT_TRUE(pane) << "no reading pane";
    QString shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            shown = QString::fromUtf8(
                run(QStringLiteral("/usr/bin/python3"), accessibleArguments(app, QString())
                                                            << QStringLiteral("--texts"))
                    .value_or(QByteArray()));
            return shown.contains(firstLine);
        },
        5000))
        << "the pane does not show the first line in reading order: " << shown.toStdString();
    screenshot(kShots + QStringLiteral("/sni-hebrew-pdf-reading.png"));
    ASSERT_TRUE(host.click({QStringLiteral("Stop Reading")}));
    ASSERT_TRUE(monitor.waitForSilence(1000, 5000));

    // The history keeps it as it reads.
    QFile history(app.dataFolder() + QStringLiteral("/reading-history.json"));
    QString kept;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!history.open(QIODevice::ReadOnly))
                return false;
            const QJsonArray entries =
                QJsonDocument::fromJson(history.readAll())[QStringLiteral("entries")].toArray();
            history.close();
            kept = entries.isEmpty() ? QString()
                                     : entries[0][QStringLiteral("rereadText")].toString() +
                                           entries[0][QStringLiteral("snippet")].toString();
            return !entries.isEmpty();
        },
        5000))
        << "no history written";
    EXPECT_TRUE(kept.contains(firstLine)) << kept.toStdString();

    // Starred from the tray's own menu, it is on the Library's shelf.
    QList<std::pair<QString, int>> recent;
    ASSERT_TRUE(waitUntil(
        [&] {
            recent =
                host.list({QStringLiteral("Recent Documents"), QStringLiteral("Star in Library")});
            return !recent.isEmpty();
        },
        5000));
    EXPECT_EQ(recent[0].second, 0) << "starred before it was asked";
    ASSERT_TRUE(host.click(
        {QStringLiteral("Recent Documents"), QStringLiteral("Star in Library"), recent[0].first}));
    ASSERT_TRUE(waitUntil(
        [&] {
            return libraryRows(app).size() == 1 &&
                   libraryRows(app)[0][QStringLiteral("isStarred")] == true;
        },
        5000))
        << QJsonDocument(libraryRows(app)).toJson().toStdString();
    EXPECT_EQ(host.list({QStringLiteral("Recent Documents"), QStringLiteral("Star in Library")})
                  .value(0)
                  .second,
              1);
    ASSERT_TRUE(host.click({QStringLiteral(u"Library…")}));
    ASSERT_TRUE(waitForMainWindow(app)) << "no main window";
    const QString shelfTitle = libraryRows(app)[0][QStringLiteral("title")].toString();
    EXPECT_TRUE(waitForAccessible(app, shelfTitle, true)) << "the starred document is not shown";
    screenshot(kShots + QStringLiteral("/sni-library-starred.png"));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// Qt's own open panel in the Hebrew interface on a desktop whose locale is not Hebrew (LANG=C):
// its buttons, labels and file types are Hebrew (found on the accessibility bus by their Hebrew
// names, our own words where Qt's are missing or other than ours), and its Hebrew Cancel closes
// it under the pointer.
TEST(AppWindows, TheOpenDocumentPanelSpeaksHebrewInTheHebrewInterface) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.uiLanguage = AppLanguage::hebrew; });
    app.setEnvironmentValue(QStringLiteral("LANG"), QStringLiteral("C"));
    app.setEnvironmentValue(QStringLiteral("LC_ALL"), QString());
    app.setEnvironmentValue(QStringLiteral("LC_TIME"), QString());
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    auto he = [](const char* english) {
        return localizedStringForLanguage(QString::fromUtf8(english), AppLanguage::hebrew);
    };
    dismissReadyCard(app, he("Dismiss"));
    const std::unique_ptr<QTranslator> qt = qtTranslator(AppLanguage::hebrew);
    const std::unique_ptr<QTranslator> mends = qtTranslationMends(AppLanguage::hebrew);
    ASSERT_TRUE(qt && mends) << "no Qt translations to compare with";
    auto qtText = [&](const char* context, const char* english) {
        QString text = mends->translate(context, english);
        if (text.isEmpty())
            text = qt->translate(context, english);
        return text.remove(QLatin1Char('&'));
    };

    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(6);  // פתיחת מסמך…
    const QString title = he("Choose a PDF, EPUB, or DOCX to read aloud");
    ASSERT_TRUE(waitForWindow(app, title)) << "no open panel";
    const QString inPanel = QStringLiteral("--in=") + title;
    const QString cancel = qtText("QPlatformTheme", "Cancel");
    // Read is greyed out until a file is chosen, so it is looked for on screen, not pressed.
    for (const QString& button : {cancel, he("Read")})
        EXPECT_TRUE(waitUntil(
            [&] {
                return run(QStringLiteral("/usr/bin/python3"),
                           accessibleArguments(app, button,
                                               {QStringLiteral("--role=push button"), inPanel})
                               << QStringLiteral("--where"))
                    .has_value();
            },
            5000))
            << "no button " << button.toStdString();
    for (const QString& label :
         {qtText("QFileDialog", "Look in:"), qtText("QFileDialog", "Files of type:")})
        EXPECT_TRUE(run(QStringLiteral("/usr/bin/python3"),
                        accessibleArguments(app, label, {inPanel}) << QStringLiteral("--where"))
                        .has_value())
            << "no label " << label.toStdString();
    // The panel lists the folders of the working directory; each one's type is Hebrew.
    const QString folderType = qtText("QAbstractFileIconProvider", "Folder");
    EXPECT_EQ(folderType, QStringLiteral(u"תיקייה"));
    EXPECT_TRUE(waitUntil(
        [&] {
            return run(QStringLiteral("/usr/bin/python3"),
                       accessibleArguments(app, folderType, {inPanel}) << QStringLiteral("--where"))
                .has_value();
        },
        5000))
        << "no folder typed " << folderType.toStdString();
    for (const char* english : {"Cancel", "Look in:", "File name:", "Files of type:", "Folder"})
        EXPECT_FALSE(run(QStringLiteral("/usr/bin/python3"),
                         accessibleArguments(app, QString::fromLatin1(english), {inPanel})
                             << QStringLiteral("--where"))
                         .has_value())
            << "still English: " << english;
    screenshot(kShots + QStringLiteral("/open-panel-hebrew.png"));

    ASSERT_TRUE(clickAccessible(app, cancel, {QStringLiteral("--role=push button"), inPanel}));
    EXPECT_TRUE(waitUntil([&] { return !waitForWindow(app, title, 0); }, 5000))
        << "the panel stays open";
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// Settings ▸ Voices ▸ Speed with the pointer and the keys: an arrow key moves it one shown step,
// and a short drag of its knob a short way.
TEST(AppWindows, TheSpeedSliderStepsByWhatItShowsUnderTheKeysAndThePointer) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.speechRate = avSpeechRate(1.5); });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app);
    const std::optional<QRect> main = openMainWindow(app);
    ASSERT_TRUE(main) << "no main window";
    ASSERT_TRUE(clickAndWatch(app, QStringLiteral("Voices"), *main));
    auto shown = [&] {
        const std::unique_ptr<Defaults> defaults =
            makeSuiteDefaults(app.home() + QStringLiteral("/.config/ZetoReader/ZetoReader.ini"));
        return SpeedFormat::multiplier(TTSEngineKind::onDevice,
                                       SettingsStore(*defaults).settings().speechRate);
    };
    const QStringList slider{QStringLiteral("--role=slider")};
    // The speed sits low on the page: the wheel brings it up, as a user scrolls to it.
    QStringList centre;
    ASSERT_TRUE(waitUntil(
        [&] {
            centre = QString::fromLatin1(
                         run(QStringLiteral("/usr/bin/python3"),
                             accessibleArguments(app, QStringLiteral("Speech rate"), slider)
                                 << QStringLiteral("--where"))
                             .value_or(QByteArray()))
                         .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (centre.size() == 2 && main->contains(centre[0].toInt(), centre[1].toInt() + 20))
                return true;
            xdotool({"mousemove", QString::number(main->center().x()),
                     QString::number(main->center().y()), "click", "5"});
            return false;
        },
        10000))
        << "the speed slider is not on screen";
    // The knob of the 200-point slider, 16 wide, at 1.5× (step 20 of 49).
    const QPoint middle(centre[0].toInt(), centre[1].toInt());
    const QPoint knob(middle.x() - 100 + 8 + int(std::lround(184.0 * 20 / 49)), middle.y());
    xdotool({"mousemove", QString::number(knob.x()), QString::number(knob.y()), "click", "1"});
    xdotool({"key", "Right", "Right"});
    EXPECT_TRUE(waitUntil([&] { return std::abs(shown() - 1.6) < 1e-6; }, 3000)) << shown();
    screenshot(kShots + QStringLiteral("/speed-slider-keys.png"));

    // A 20-point drag from 1.6×, a tenth of the slider.
    const QPoint at(knob.x() + int(std::lround(184.0 * 2 / 49)), knob.y());
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});
    xdotool({"mousedown", "1"});
    for (int dx = 5; dx <= 20; dx += 5)
        xdotool({"mousemove", QString::number(at.x() + dx), QString::number(at.y())});
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(waitUntil([&] { return shown() > 1.6 + 1e-6; }, 3000)) << "the drag moved nothing";
    EXPECT_LE(shown(), 2.0) << "a short drag jumped to " << shown();
    screenshot(kShots + QStringLiteral("/speed-slider-dragged.png"));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, TheTrayOpensTheSettingsWindowAndTheMainWindow) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();

    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheEnd(2);  // Settings…
    const std::optional<QRect> settings = waitForWindow(app, QStringLiteral("Settings"));
    ASSERT_TRUE(settings) << "no settings window";
    EXPECT_GE(settings->width(), 700);
    const QImage settingsShot = screenshot(kShots + QStringLiteral("/settings-window.png"));
    EXPECT_GT(litPixels(settingsShot, *settings), settings->width() * settings->height() / 2);

    const std::optional<QRect> main = openMainWindow(app, settings);
    ASSERT_TRUE(main) << "no main window";
    const QImage mainShot = screenshot(kShots + QStringLiteral("/main-window.png"));
    EXPECT_GT(litPixels(mainShot, *main), main->width() * main->height() / 2);

    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, ADocumentOpenedFromTheTrayIsReadAndWhatWasHeardSavesAsMP3) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) {
        s.continuousReadingEnabled = false;
        s.speechRate = 0.8f;  // about twice the usual speed: the first section ends sooner
    });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString document = app.home() + QStringLiteral("/bilingual.docx");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.docx"),
        document));

    MonitorRecording monitor;
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(6);  // Open Document…
    ASSERT_TRUE(waitForWindow(app, QStringLiteral("Choose a PDF, EPUB, or DOCX")))
        << "no open panel";
    answerFilePanel(document);
    ASSERT_TRUE(monitor.waitForSound(0, 10000)) << "the document is not heard";
    const std::optional<QRect> pane = waitForWindow(app, QStringLiteral("Reading pane"));
    ASSERT_TRUE(pane) << "the document is not in the reading pane";
    EXPECT_TRUE(waitUntil([&] { return paneWordFill(screenshot(), *pane).has_value(); }, 5000))
        << "no spoken word is marked in the pane";
    screenshot(kShots + QStringLiteral("/document-reading.png"));

    // The library keeps the document with its place.
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(waitUntil([&] { return library.exists(); }, 5000));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const QJsonDocument rows = QJsonDocument::fromJson(library.readAll());
    const QJsonArray entries =
        rows.isArray() ? rows.array() : rows[QStringLiteral("entries")].toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_TRUE(entries[0].toObject()[QStringLiteral("path")].toString().endsWith(
        QStringLiteral("bilingual.docx")));
    library.close();

    // The first section is read to its end, then saved as it was heard.
    ASSERT_TRUE(monitor.waitForSilence(1500, 60000)) << "the section does not end";
    const QString saved = app.home() + QStringLiteral("/heard.mp3");
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(8);  // Save Reading as Audio…
    ASSERT_TRUE(waitForWindow(app, QStringLiteral("Save the reading as an MP3")))
        << "no save panel";
    answerFilePanel(saved);
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(saved).size() > 1000; }, 30000))
        << app.log().toStdString();
    screenshot(kShots + QStringLiteral("/saved-audio.png"));  // the "Saved audio to" toast
    QFile mp3(saved);
    ASSERT_TRUE(mp3.open(QIODevice::ReadOnly));
    const QByteArray head = mp3.read(3);
    EXPECT_TRUE(head == "ID3" || (uchar(head[0]) == 0xFF && (uchar(head[1]) & 0xE0) == 0xE0))
        << "an MP3 file";
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, ASelectionReadIsInTheHistoryWithItsApplicationAndTheHomeScreenReadsItAgain) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app([](AppSettings& s) { s.readingPaneEnabled = false; });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString text = QStringLiteral("The history keeps this sentence and where it came from.");
    SelectionWindow window(QStringLiteral(ZETO_SELECTION_WINDOW), text, false);
    ASSERT_TRUE(window.waitReady());
    MonitorRecording monitor;
    xdotool({"key", "super+shift+s"});
    ASSERT_TRUE(monitor.waitForSound(0, 3000)) << app.log().toStdString();
    ASSERT_TRUE(monitor.waitForSilence(1500, 30000)) << "the read does not end";

    // The source is the window the text was selected in, named by its title.
    QFile history(app.dataFolder() + QStringLiteral("/reading-history.json"));
    QJsonArray entries;
    const auto readEntries = [&] {
        if (!history.open(QIODevice::ReadOnly))
            return;
        entries = QJsonDocument::fromJson(history.readAll())[QStringLiteral("entries")].toArray();
        history.close();
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            readEntries();
            return !entries.isEmpty();
        },
        5000))
        << "no history written";
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0][QStringLiteral("kind")].toString(), QStringLiteral("selection"));
    EXPECT_EQ(entries[0][QStringLiteral("sourceAppName")].toString(),
              QStringLiteral("selection-window"));
    EXPECT_EQ(entries[0][QStringLiteral("rereadText")].toString(), text);

    // The home screen lists it; a click on its row reads it again, credited to the same window.
    ASSERT_TRUE(openMainWindow(app)) << "no main window";
    screenshot(kShots + QStringLiteral("/home-with-history.png"));
    const qint64 before = monitor.frames();
    ASSERT_TRUE(pressAccessible(app, text)) << "no history row on the home screen";
    ASSERT_TRUE(monitor.waitForSound(before, 5000)) << "the row is not read again";
    screenshot(kShots + QStringLiteral("/home-reread.png"));
    ASSERT_TRUE(monitor.waitForSilence(1500, 30000));
    ASSERT_TRUE(waitUntil(
        [&] {
            readEntries();
            return entries.size() == 2;
        },
        5000))
        << "the second read is not recorded";
    // Newest first: the read again is plain text from the first read's window.
    EXPECT_EQ(entries[0][QStringLiteral("kind")].toString(), QStringLiteral("text"));
    EXPECT_EQ(entries[0][QStringLiteral("sourceAppName")].toString(),
              QStringLiteral("selection-window"));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, TheSettingsWindowsVoiceSpeaksTheNextReadAndItsColourMarksTheNextWord) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    // The marks are the overlay's over the selection window's own text.
    App app([](AppSettings& s) { s.readingPaneEnabled = false; });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app);
    SelectionWindow window(
        QStringLiteral(ZETO_SELECTION_WINDOW),
        QStringLiteral("The voice and the colour chosen in the settings window reach this read at "
                       "once, so every word from here on is spoken and marked as the user asked, "
                       "and the listener never has to start the read again to hear the change."),
        false);
    ASSERT_TRUE(window.waitReady());
    const QList<QRect> words = window.wordBoxes();
    ASSERT_GE(words.size(), 8);
    const QRect text =
        std::accumulate(words.begin(), words.end(), QRect(), [](QRect a, const QRect& b) {
            return a.united(b);
        }).adjusted(-6, -6, 6, 6);

    // Settings from the tray; the English voice of Scotland in the voices section.
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheEnd(2);  // Settings…
    ASSERT_TRUE(waitForWindow(app, QStringLiteral("Settings"))) << "no settings window";
    ASSERT_TRUE(clickAccessible(app, QStringLiteral("Voices")));
    const QString scottish = QStringLiteral("English (Scotland)");
    if (!pressAccessible(app, scottish, {QStringLiteral("--contains")})) {
        ASSERT_TRUE(
            pressAccessible(app, QStringLiteral("Show all"), {QStringLiteral("--contains")}));
        ASSERT_TRUE(pressAccessible(app, scottish, {QStringLiteral("--contains")}))
            << "no Scottish English voice listed";
    }
    screenshot(kShots + QStringLiteral("/settings-voice-chosen.png"));

    // The highlight section waits below the text while the read starts in the window above.
    ASSERT_TRUE(clickAccessible(app, QStringLiteral("Highlight & player")));
    moveWindow(app, QStringLiteral("Settings"), QPoint(text.left(), text.bottom() + 40));
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<QRect> settings = waitForWindow(app, QStringLiteral("Settings"));
            return settings && !settings->intersects(text);
        },
        5000))
        << "the settings window covers the text";
    xdotool({"search", "--name", "^selection-window$", "windowactivate", "--sync"});
    MonitorRecording monitor;
    xdotool({"key", "super+shift+s"});
    ASSERT_TRUE(monitor.waitForSound(0, 3000)) << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs=")));
    EXPECT_TRUE(lastSpeakLine(app).contains(QStringLiteral("voices=gmw/en-GB-scotland")))
        << lastSpeakLine(app).toStdString();

    // The word spoken now is ringed in yellow; once Green is chosen, a later word is ringed green.
    std::optional<QRect> yellow;
    ASSERT_TRUE(
        waitUntil([&] { return (yellow = highlightRing(screenshot(), text)).has_value(); }, 3000))
        << "no yellow ring";
    screenshot(kShots + QStringLiteral("/highlight-before-green.png"));
    ASSERT_TRUE(clickAccessible(app, QStringLiteral("Green")));
    const auto green = [](QRgb c) {
        return qGreen(c) > 150 && qGreen(c) - qRed(c) > 30 && qGreen(c) - qBlue(c) > 50;
    };
    std::optional<QRect> ring;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QImage shot = screenshot();
            ring = highlightRing(shot, text, green);
            return ring && ring->left() != yellow->left() && !highlightRing(shot, text);
        },
        5000))
        << "the next word is not ringed green";
    screenshot(kShots + QStringLiteral("/highlight-after-green.png"));
    EXPECT_EQ(app.count(QStringLiteral("speak runs=")), 1) << "the colour did not restart the read";
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, ABookOpenedFromTheLibraryResumesWhereItWasAndReadsOnIntoTheNextSection) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    // Slowly: the resumed part of the section is one sentence, and on a loaded machine it could
    // end before a screenshot shows its mark.
    App app([](AppSettings& s) {
        s.continuousReadingEnabled = true;
        s.speechRate = 0.1f;
    });
    const QString book = app.home() + QStringLiteral("/bilingual.epub");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.epub"), book));

    // A starred book left in its second section, at the Hebrew paragraph.
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(book));
    ASSERT_EQ(document.sections().size(), 3);
    const int offset = int(document.sections()[1].indexOf(QStringLiteral("הקורא")));
    ASSERT_GT(offset, 0);
    const QJsonObject row{
        {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("title"), document.title()},
        {QStringLiteral("path"), book},
        {QStringLiteral("fingerprint"), DocumentFingerprint::of(document.sections()).toJson()},
        {QStringLiteral("sectionIndex"), 1},
        {QStringLiteral("characterOffset"), offset},
        // Seconds since the first of January 2001.
        {QStringLiteral("lastOpened"), double(QDateTime::currentSecsSinceEpoch() - 978307200)},
        {QStringLiteral("isFinished"), false},
        {QStringLiteral("isStarred"), true}};
    ASSERT_TRUE(QDir().mkpath(app.dataFolder()));
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write(QJsonDocument(QJsonArray{row}).toJson());
    library.close();
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    dismissReadyCard(app);

    // The main window from the tray, its library, the book's cover.
    ASSERT_TRUE(openMainWindow(app)) << "no main window";
    ASSERT_TRUE(clickAccessible(app, QStringLiteral("Library")));
    screenshot(kShots + QStringLiteral("/library-with-book.png"));
    MonitorRecording monitor;
    ASSERT_TRUE(clickAccessible(app, document.title())) << "no cover for the book";

    // It resumes at the saved place, with the words marked in the reading pane.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("”, resuming at section 2 of 3")))
        << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs=")));
    EXPECT_TRUE(lastSpeakLine(app).contains(QStringLiteral("from=%1 ").arg(offset)))
        << lastSpeakLine(app).toStdString();
    ASSERT_TRUE(monitor.waitForSound(0, 5000)) << "the book is not heard";
    const std::optional<QRect> pane = waitForWindow(app, QStringLiteral("Reading pane"), 5000);
    ASSERT_TRUE(pane) << "no reading pane";
    // A mark seen once the third section has begun would be its heading's.
    const auto inTheSecondSection = [&] {
        return app.count(QStringLiteral("”, section 3 of 3")) == 0;
    };
    std::optional<QRect> mark;
    ASSERT_TRUE(waitUntil(
        [&] {
            mark = paneWordFill(screenshot(), *pane);
            return mark && inTheSecondSection();
        },
        10000))
        << "no word marked in the pane while the second section was read";
    // Below the section's heading and its English paragraph, which the read skipped.
    EXPECT_GT(mark->center().y(), pane->center().y()) << "the mark starts at the section's top";
    screenshot(kShots + QStringLiteral("/library-book-resumed.png"));

    // At the section's end the read goes on into the third, from its start.
    ASSERT_TRUE(app.waitForLog(QStringLiteral("”, section 3 of 3"), 60000))
        << app.log().toStdString();
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 5000, 2));
    EXPECT_TRUE(lastSpeakLine(app).contains(QStringLiteral("from=0 ")))
        << lastSpeakLine(app).toStdString();
    EXPECT_TRUE(monitor.waitForSound(monitor.frames(), 5000)) << "the third section is not heard";
    screenshot(kShots + QStringLiteral("/library-book-next-section.png"));

    // The library keeps the new place.
    QJsonArray entries;
    EXPECT_TRUE(waitUntil(
        [&] {
            if (!library.open(QIODevice::ReadOnly))
                return false;
            entries = QJsonDocument::fromJson(library.readAll()).array();
            library.close();
            return entries.size() == 1 && entries[0][QStringLiteral("sectionIndex")].toInt() == 2;
        },
        5000))
        << QJsonDocument(entries).toJson().toStdString();
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

TEST(AppWindows, AFreshInstallOpensTheSetupWizardOnceAndTheNextLaunchDoesNot) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    // The permissions page moves on only once accessibility is on.
    setAccessibilityEnabled(true);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
        ASSERT_TRUE(app.start()) << qPrintable(app.log());
        const std::optional<QString> window = waitForWizard(app);
        ASSERT_TRUE(window) << qPrintable(app.log());
        const std::optional<QRect> wizard = waitForWindow(app, kWizardTitle);
        ASSERT_TRUE(wizard);
        const QImage first = screenshot(kShots + QStringLiteral("/setup-first-launch.png"));
        EXPECT_GT(litPixels(first, *wizard), wizard->width() * wizard->height() / 2);
        EXPECT_FALSE(waitForReadyCard(app, 0)) << "the ready card waits for the end of setup";

        ASSERT_TRUE(walkTheWizard(app, *window, QStringLiteral("setup-page")))
            << qPrintable(app.log());
        // A first setup ends on the ready card and the home screen.
        const std::optional<QRect> card = waitForReadyCard(app);
        ASSERT_TRUE(card) << qPrintable(app.log());
        ASSERT_TRUE(waitForMainWindow(app)) << "no main window";
        const QImage finished = screenshot(kShots + QStringLiteral("/setup-finished.png"));
        EXPECT_GT(litPixels(finished, *card), card->width() * card->height() / 2);
        EXPECT_EQ(app.stop(SIGTERM), 0);
        EXPECT_FALSE(app.sanitizerReported());
    }
    RunningApp next(QStringLiteral(ZETO_ZETOREADER), home.path());
    ASSERT_TRUE(next.start()) << qPrintable(next.log());
    // The ready card comes in the wizard's place.
    ASSERT_TRUE(waitForReadyCard(next)) << qPrintable(next.log());
    EXPECT_FALSE(wizardOpen(next));
    screenshot(kShots + QStringLiteral("/setup-next-launch.png"));
    EXPECT_EQ(next.stop(SIGTERM), 0);
}

TEST(AppWindows, WithAnAccountServiceSetupStartsOnTheSignInPageAndMovesOnOnceSignedIn) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    setAccessibilityEnabled(true);
    // The session goes to the desktop's keyring: no earlier run's may sign this one in.
    const auto forgetSessions = [] {
        run(QStringLiteral("secret-tool"),
            {"clear", "service", QString::fromUtf8(build::bundleIdentifier)});
    };
    forgetSessions();
    struct Forget {
        std::function<void()> run;
        ~Forget() { run(); }
    } forget{forgetSessions};
    StandInAuthBackend backend(build::authAPIKey);
    backend.addAccount(QStringLiteral("reader@example.com"), QStringLiteral("long enough"));
    const auto hebrew = [](const char* english) {
        return localizedStringForLanguage(QString::fromUtf8(english), AppLanguage::hebrew);
    };

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
    app.setEnvironmentValue(QStringLiteral("ZETO_AUTH_URL"), backend.baseURL().toString());
    ASSERT_TRUE(app.start()) << qPrintable(app.log());
    const std::optional<QString> window = waitForWizard(app);
    ASSERT_TRUE(window) << qPrintable(app.log());
    xdotool({"windowactivate", "--sync", *window});
    // The first page asks for the account: its e-mail field takes the focus.
    ASSERT_TRUE(pressAccessible(app, hebrew("Email"))) << "no sign-in page";
    screenshot(kShots + QStringLiteral("/setup-sign-in.png"));
    xdotool({"type", "--delay", "20", "reader@example.com"});
    ASSERT_TRUE(pressAccessible(app, hebrew("Password")));
    xdotool({"type", "--delay", "20", "long enough"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(
        waitUntil([&] { return !backend.requestsTo("token", "password").isEmpty(); }, 10000))
        << qPrintable(app.log());
    // Signed in, the wizard moves on by itself: the sign-in page is gone.
    ASSERT_TRUE(waitForAccessible(app, hebrew("Email"), false)) << qPrintable(app.log());
    waitForTheWizardToSettle(app);
    screenshot(kShots + QStringLiteral("/setup-signed-in.png"));
    ASSERT_TRUE(walkTheWizard(app, *window, QStringLiteral("setup-account-page"), 16))
        << qPrintable(app.log());
    EXPECT_TRUE(waitForReadyCard(app));
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported());
}

TEST(AppWindows, WithAccessibilityOffThePermissionsPageAsksForItAndTheAssistantTurnsItOn) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    struct Restore {
        ~Restore() { setAccessibilityEnabled(true); }
    } restore;
    setAccessibilityEnabled(false);
    const QString turnOn =
        localizedStringForLanguage(QStringLiteral(u"Turn On…"), AppLanguage::hebrew);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
    // The test presses the page's buttons over the bus that the desktop has switched off; the
    // application still finds accessibility off, as a user without a screen reader has it.
    app.setEnvironmentValue(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                            QStringLiteral("1"));
    ASSERT_TRUE(app.start()) << qPrintable(app.log());
    const std::optional<QString> window = waitForWizard(app);
    ASSERT_TRUE(window) << qPrintable(app.log());
    xdotool({"windowactivate", "--sync", *window});
    xdotool({"key", "Return"});  // past the welcome page
    // The permissions page shows accessibility as needed and stays there.
    ASSERT_TRUE(waitForAccessible(app, turnOn, true)) << qPrintable(app.log());
    waitForTheWizardToSettle(app);
    screenshot(kShots + QStringLiteral("/setup-accessibility-needed.png"));
    EXPECT_FALSE(accessibilityEnabled());

    ASSERT_TRUE(pressAccessible(app, turnOn)) << "no Turn On button";
    ASSERT_TRUE(waitUntil([] { return accessibilityEnabled(); }, 10000));
    screenshot(kShots + QStringLiteral("/setup-accessibility-assistant.png"));
    // Granted, the page moves on by itself: its button is gone.
    EXPECT_TRUE(waitForAccessible(app, turnOn, false));
    screenshot(kShots + QStringLiteral("/setup-accessibility-granted.png"));
    EXPECT_TRUE(walkTheWizard(app, *window, QStringLiteral("setup-accessibility-page")))
        << qPrintable(app.log());
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported());
}

// Quitting is not the user closing the wizard: with the wizard open at the step it saved, the
// tray's Quit (pressed with the pointer) and SIGTERM leave that step, and the telemetry notice the
// user never saw, as they were; the next launch opens the wizard at that step again.
TEST(AppWindows, QuittingWithTheWizardOpenKeepsItsPlaceForTheNextLaunch) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    setAccessibilityEnabled(true);
    struct Case {
        const char* name;
        AppLanguage language;
        bool fromTheTray;
    };
    for (const Case& c : {Case{"tray-english", AppLanguage::english, true},
                          Case{"sigterm-hebrew", AppLanguage::hebrew, false}}) {
        SCOPED_TRACE(c.name);
        const auto text = [&](const char* english) {
            return localizedStringForLanguage(QString::fromUtf8(english), c.language);
        };
        const QString wizardTitle = text("ZetoReader Setup");
        // The page the wizard saved: its headline is on screen.
        const auto atThePermissionsPage = [&](RunningApp& app) {
            return waitUntil([&] { return showsText(app, text("Let ZetoReader see your screen")); },
                             10000);
        };
        TrayHost tray;
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString file = home.path() + QStringLiteral("/.config/ZetoReader/ZetoReader.ini");
        {
            // Setup was interrupted at its permissions page (by a restart it asked for).
            const std::unique_ptr<Defaults> defaults = makeSuiteDefaults(file);
            defaults->setValue(QStringLiteral("uiLanguage"), rawValue(c.language));
            defaults->setValue(QStringLiteral("setupStarted"), true);
            defaults->setValue(QStringLiteral("setupResumeStep"), QStringLiteral("permissions"));
            defaults->sync();
        }
        for (int launch = 1; launch <= 2; ++launch) {
            SCOPED_TRACE(launch);
            RunningApp app(QStringLiteral(ZETO_ZETOREADER), home.path());
            ASSERT_TRUE(app.start()) << qPrintable(app.log());
            ASSERT_TRUE(waitForWizard(app, wizardTitle)) << qPrintable(app.log());
            ASSERT_TRUE(atThePermissionsPage(app)) << "the wizard opens where it was";
            waitForTheWizardToSettle(app);
            screenshot(kShots + QStringLiteral("/quit-wizard-%1-%2.png").arg(c.name).arg(launch));
            std::optional<int> status;
            if (c.fromTheTray) {
                const std::optional<QRect> menu = openTrayMenu(app);
                ASSERT_TRUE(menu);
                screenshot(kShots + QStringLiteral("/quit-wizard-%1-menu.png").arg(c.name));
                // Quit, the menu's last item.
                xdotool({"mousemove", QString::number(menu->center().x()),
                         QString::number(menu->bottom() - 14), "click", "1"});
                status = app.waitForExit();
            } else {
                status = app.stop(SIGTERM);
            }
            EXPECT_EQ(status, 0);
            EXPECT_EQ(app.count(QStringLiteral("Quitting: saving")), 1);
            EXPECT_FALSE(app.sanitizerReported()) << qPrintable(app.log());
            const std::unique_ptr<Defaults> saved = makeSuiteDefaults(file);
            EXPECT_EQ(saved->string(QStringLiteral("setupResumeStep")),
                      QStringLiteral("permissions"));
            EXPECT_FALSE(saved->contains(QStringLiteral("telemetryDisclosureShown")))
                << "a notice nobody saw counts as unseen";
        }
    }
}

// The active window's frame, as the application's windows() gives them.
std::optional<QRect> activeWindowFrame() {
    const auto shell =
        run(QStringLiteral("xdotool"), {"getactivewindow", "getwindowgeometry", "--shell"});
    if (!shell)
        return std::nullopt;
    QHash<QString, int> values;
    for (const QByteArray& line : shell->split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
    }
    return QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]);
}

// Without a tray there is no icon to open the main window from: starting ZetoReader again, as
// its notice says, brings the running instance's main window forward at the page it last showed.
TEST(AppWindows, WithoutATrayASecondLaunchBringsTheMainWindowForward) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::hebrew}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const auto text = [&](const char* english) {
            return localizedStringForLanguage(QString::fromUtf8(english), language);
        };
        App app([&](AppSettings& s) { s.uiLanguage = language; });
        ASSERT_TRUE(app.start()) << qPrintable(app.log());
        // The notice tells how to reach the window.
        ASSERT_TRUE(app.waitForLog(
            text("This desktop has no tray, so ZetoReader has no icon. Your shortcuts still work; "
                 "start ZetoReader again to open its window and settings.")))
            << qPrintable(app.log());
        dismissReadyCard(app, localizedStringForLanguage(QStringLiteral("Dismiss"), language));
        for (const auto& [title, frame] : app.windows())
            ASSERT_LT(frame.width(), 780) << "no main window before the second launch";

        const SecondLaunch second = launchAgain(app);
        EXPECT_EQ(second.exitCode, 0);
        EXPECT_TRUE(second.errors.contains("ZetoReader is already running."));
        const std::optional<QRect> main = waitForMainWindow(app);
        ASSERT_TRUE(main) << qPrintable(app.log());
        EXPECT_TRUE(waitUntil([&] { return activeWindowFrame() == main; }, 5000))
            << "brought forward";
        screenshot(kShots +
                   QStringLiteral("/second-launch-main-window-%1.png").arg(rawValue(language)));

        // It is the user's window: the pointer turns its page, and a later launch keeps that page.
        ASSERT_TRUE(clickAccessible(app, text("Library")));
        ASSERT_TRUE(waitForAccessible(app, text("Convert a file to audiobook"), true))
            << "the library page";
        xdotool({"key", "ctrl+w"});
        ASSERT_TRUE(waitUntil([&] { return !waitForMainWindow(app, std::nullopt, 0); }, 5000));
        EXPECT_EQ(launchAgain(app).exitCode, 0);
        ASSERT_TRUE(waitForMainWindow(app));
        EXPECT_TRUE(waitForAccessible(app, text("Convert a file to audiobook"), true))
            << "still the library";
        EXPECT_EQ(app.stop(SIGTERM), 0);
        EXPECT_FALSE(app.sanitizerReported()) << qPrintable(app.log());
    }
}

// The application's own menu is in its windows: the pointer opens it on the main window's menu
// bar, Ctrl+, opens Settings, Ctrl+W closes the active window, Ctrl+H hides the windows but not the
// tray's icon, and Ctrl+Q quits through the quit path.
TEST(AppWindows, TheWindowsMenuBarAndItsKeysReachTheSettingsTheWindowAndTheQuit) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::hebrew}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const auto text = [&](const char* english) {
            return localizedStringForLanguage(QString::fromUtf8(english), language);
        };
        const auto trayIconLit = [] {
            return litPixels(screenshot(), QRect(kTrayIcon - QPoint(9, 9), QSize(18, 18))) > 20;
        };
        TrayHost tray;
        App app([&](AppSettings& s) { s.uiLanguage = language; });
        ASSERT_TRUE(app.start()) << qPrintable(app.log());
        dismissReadyCard(app, localizedStringForLanguage(QStringLiteral("Dismiss"), language));
        std::optional<QRect> main = openMainWindow(app);
        ASSERT_TRUE(main) << "no main window";
        ASSERT_TRUE(waitUntil([&] { return activeWindowFrame() == main; }, 5000));
        const QString lang = rawValue(language);

        xdotool({"key", "ctrl+comma"});
        const std::optional<QRect> settings = waitForWindow(app, text("ZetoReader Settings"));
        ASSERT_TRUE(settings) << "Ctrl+, opened no settings window";
        screenshot(kShots + QStringLiteral("/menu-settings-%1.png").arg(lang));
        xdotool({"key", "ctrl+w"});
        ASSERT_TRUE(
            waitUntil([&] { return !waitForWindow(app, text("ZetoReader Settings"), 0); }, 5000))
            << "Ctrl+W left the settings window open";

        // The main window's own menu bar, with the pointer: Window, then Close.
        ASSERT_TRUE(clickAccessible(app, text("Window"))) << "no Window menu on the menu bar";
        screenshot(kShots + QStringLiteral("/menu-window-%1.png").arg(lang));
        ASSERT_TRUE(clickAccessible(app, text("Close"))) << "no Close item in the Window menu";
        ASSERT_TRUE(waitUntil([&] { return !waitForMainWindow(app, std::nullopt, 0); }, 5000))
            << "Close left the main window open";

        // Hidden, the windows go and the tray's icon stays.
        main = openMainWindow(app);
        ASSERT_TRUE(main);
        ASSERT_TRUE(waitUntil([&] { return activeWindowFrame() == main; }, 5000));
        xdotool({"key", "ctrl+h"});
        ASSERT_TRUE(waitUntil([&] { return !waitForMainWindow(app, std::nullopt, 0); }, 5000));
        EXPECT_TRUE(trayIconLit()) << "Hide took the tray's icon away";
        screenshot(kShots + QStringLiteral("/menu-hidden-%1.png").arg(lang));

        main = openMainWindow(app);
        ASSERT_TRUE(main);
        ASSERT_TRUE(waitUntil([&] { return activeWindowFrame() == main; }, 5000));
        xdotool({"key", "ctrl+q"});
        EXPECT_EQ(app.waitForExit(), 0);
        EXPECT_EQ(app.count(QStringLiteral("Quitting: saving")), 1);
        EXPECT_FALSE(app.sanitizerReported()) << qPrintable(app.log());
    }
}

// Processes of this test's own: the application started in `home`, found by its environment (a
// relaunch is a new process, started by the relaunch's shell, not by the test). `zetoreader`
// becomes the application proper in its own process.
QList<qint64> applicationsIn(const QString& home) {
    QList<qint64> found;
    const QByteArray wanted = "HOME=" + home.toUtf8();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() !=
                           QFileInfo(QStringLiteral(ZETO_ZETOREADER_APP)).canonicalFilePath())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(wanted))
            found.append(pid);
    }
    return found;
}

// The interface language is fixed at launch: after a change in Settings the prompt offers
// "Restart Now", and the instance it starts speaks the new language.
TEST(AppWindows, ChangingTheInterfaceLanguageRestartsIntoIt) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const auto hebrew = [](const char* english) {
        return localizedStringForLanguage(QString::fromUtf8(english), AppLanguage::hebrew);
    };
    TrayHost tray;
    App app([](AppSettings& s) { s.uiLanguage = AppLanguage::hebrew; });
    ASSERT_TRUE(app.start()) << qPrintable(app.log());
    dismissReadyCard(app, hebrew("Dismiss"));
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheEnd(2);  // Settings…, above Quit
    ASSERT_TRUE(waitForWindow(app, hebrew("ZetoReader Settings"))) << qPrintable(app.log());
    ASSERT_TRUE(clickAccessible(app, hebrew("General")));
    // The language's menu, with the pointer: English is its last item.
    const QList<std::pair<QString, QRect>> before = app.windows();
    ASSERT_TRUE(clickAccessible(app, hebrew("Interface language")));
    std::optional<QRect> menu;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& window : app.windows())
                if (!before.contains(window) && window.second.height() < 200)
                    menu = window.second;
            return menu.has_value();
        },
        5000))
        << "the menu did not open";
    screenshot(kShots + QStringLiteral("/language-menu.png"));
    xdotool({"mousemove", QString::number(menu->center().x()), QString::number(menu->bottom() - 12),
             "click", "1"});
    // The prompt speaks the language chosen.
    ASSERT_TRUE(waitForAccessible(app, QStringLiteral("Restart Now"), true))
        << qPrintable(app.log());
    screenshot(kShots + QStringLiteral("/language-restart-prompt.png"));
    ASSERT_TRUE(clickAccessible(app, QStringLiteral("Restart Now")));
    EXPECT_EQ(app.waitForExit(), 0);
    EXPECT_EQ(app.count(QStringLiteral("Quitting: saving")), 1);

    QList<qint64> relaunched;
    ASSERT_TRUE(
        waitUntil([&] { return !(relaunched = applicationsIn(app.home())).isEmpty(); }, 30000))
        << "no instance started again";
    ASSERT_EQ(relaunched.size(), 1);
    struct End {
        qint64 pid;
        ~End() {
            ::kill(pid_t(pid), SIGTERM);
            waitUntil([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); },
                      15000);
        }
    } end{relaunched.first()};
    // Its ready card, in English.
    const QStringList find{QStringLiteral(ZETO_SOURCE_DIR "/tests/app/desktop/press_accessible.py"),
                           QString::number(relaunched.first()),
                           QStringLiteral("ZetoReader is running"),
                           QStringLiteral("--contains"),
                           QStringLiteral("--where"),
                           QStringLiteral("--find")};
    EXPECT_TRUE(
        waitUntil([&] { return run(QStringLiteral("/usr/bin/python3"), find).has_value(); }, 30000))
        << "the relaunched instance does not speak English";
    screenshot(kShots + QStringLiteral("/language-relaunched.png"));
}

// Whether the process has ended, zombies included: a relaunched instance's parent is gone, and
// whoever adopts it may reap it late, while `kill -0` still answers for it.
bool hasExited(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')');
    if (name < 0 || line.size() < name + 3)
        return true;
    const char state = line[name + 2];
    return state == 'Z' || state == 'X';
}

// Milliseconds from `start` until `pid` has ended, or none within 10 s.
std::optional<qint64> millisecondsUntilExited(qint64 pid, const QElapsedTimer& start) {
    if (!waitUntil([&] { return hasExited(pid); }, 10000))
        return std::nullopt;
    return start.elapsed();
}

// What a quit may take: 0.3 s, with a margin for the sanitizer's own exit and a loaded machine,
// still far below the 2 s that work left on the pool holds the exit for.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr qint64 kQuickQuitMs = 1000;
#else
constexpr qint64 kQuickQuitMs = 300;
#endif

// A longer session, as a user has in a first hour: a document converted to an audiobook and
// played in its player, a full-screen read, then a language restart. The quit for the restart
// and the relaunched instance's quit are both quick: nothing of the session holds the exit.
TEST(AppWindows, AfterAnAudiobookAScreenReadAndALanguageRestartTheQuitIsQuick) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const auto hebrew = [](const char* english) {
        return localizedStringForLanguage(QString::fromUtf8(english), AppLanguage::hebrew);
    };
    TrayHost tray;
    App app([](AppSettings& s) {
        s.uiLanguage = AppLanguage::hebrew;
        s.readingPaneEnabled = true;
    });
    ASSERT_TRUE(app.start()) << qPrintable(app.log());
    dismissReadyCard(app, hebrew("Dismiss"));
    const QString document = app.home() + QStringLiteral("/bilingual.epub");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.epub"),
        document));

    // The audiobook, converted from the Library and played in its player.
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(8);  // Library…
    ASSERT_TRUE(waitForMainWindow(app)) << "no main window";
    ASSERT_TRUE(pressAccessible(app, hebrew("Convert a file to audiobook")));
    ASSERT_TRUE(
        waitForWindow(app, hebrew("Choose a PDF, EPUB, or DOCX to convert to an audiobook")))
        << "no open panel";
    answerFilePanel(document);
    const std::optional<QJsonObject> converted = waitForTheAudiobookRow(app);
    ASSERT_TRUE(converted) << qPrintable(app.log());
    const QString title = (*converted)[QStringLiteral("title")].toString();
    ASSERT_TRUE(pressAccessible(app, title)) << "no book card named " << title.toStdString();
    ASSERT_TRUE(waitForWindow(app, title)) << "no player window";
    MonitorRecording monitor;
    ASSERT_TRUE(pressAccessible(app, hebrew("Play audiobook")));
    ASSERT_TRUE(monitor.waitForSound(0, 5000)) << "the audiobook is not heard";
    EXPECT_TRUE(pressAccessible(app, hebrew("Pause audiobook")));
    screenshot(kShots + QStringLiteral("/long-session-player.png"));

    // A full-screen read of another application's window.
    QProcess window;
    window.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ZETO_SOURCE_DIR "/tests/app/desktop/gtk_text_window.py"),
                  QStringLiteral("30"), QStringLiteral("170"), QStringLiteral("700"),
                  QStringLiteral("330"), QStringLiteral("Listening while reading helps"),
                  QStringLiteral("הקשבה בזמן קריאה עוזרת")});
    QByteArray shown;
    ASSERT_TRUE(waitUntil(
        [&] {
            shown += window.readAllStandardOutput();
            return shown.contains("ready");
        },
        15000))
        << "no text window";
    struct Close {
        QProcess& process;
        ~Close() {
            process.kill();
            process.waitForFinished(5000);
        }
    } close{window};
    const int speaks = app.count(QStringLiteral("speak runs="));
    xdotool({"key", "super+shift+r"});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 30000, speaks + 1))
        << qPrintable(app.log());
    screenshot(kShots + QStringLiteral("/long-session-screen-read.png"));

    // The language restart, with the pointer.
    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheEnd(2);  // Settings…, above Quit
    ASSERT_TRUE(waitForWindow(app, hebrew("ZetoReader Settings"))) << qPrintable(app.log());
    ASSERT_TRUE(clickAccessible(app, hebrew("General")));
    const QList<std::pair<QString, QRect>> before = app.windows();
    ASSERT_TRUE(clickAccessible(app, hebrew("Interface language")));
    std::optional<QRect> menu;
    const bool opened = waitUntil(
        [&] {
            for (const auto& window : app.windows())
                if (!before.contains(window) && window.second.height() < 200)
                    menu = window.second;
            return menu.has_value();
        },
        5000);
    screenshot(kShots + QStringLiteral("/long-session-language-menu.png"));
    ASSERT_TRUE(opened) << "the menu did not open";
    xdotool({"mousemove", QString::number(menu->center().x()), QString::number(menu->bottom() - 12),
             "click", "1"});
    ASSERT_TRUE(waitForAccessible(app, QStringLiteral("Restart Now"), true))
        << qPrintable(app.log());
    // Timed from the click on: the button is found and the pointer put on it first.
    QStringList centre;
    ASSERT_TRUE(waitUntil(
        [&] {
            centre =
                QString::fromLatin1(run(QStringLiteral("/usr/bin/python3"),
                                        accessibleArguments(app, QStringLiteral("Restart Now"), {})
                                            << QStringLiteral("--where"))
                                        .value_or(QByteArray()))
                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            return centre.size() == 2;
        },
        5000));
    xdotool({"mousemove", centre[0].trimmed(), centre[1].trimmed()});
    const qint64 first = app.pid();
    // The click's program is not waited for: its own end would be counted in the quit.
    QProcess click;
    QElapsedTimer restart;
    restart.start();
    click.start(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
    const std::optional<qint64> restartQuit = millisecondsUntilExited(first, restart);
    click.waitForFinished(5000);
    ASSERT_TRUE(restartQuit) << "no quit for the restart";
    RecordProperty("restart_quit_ms", int(*restartQuit));
    std::printf("the quit for the restart took %lld ms\n", static_cast<long long>(*restartQuit));
    EXPECT_LT(*restartQuit, kQuickQuitMs) << qPrintable(app.log());
    EXPECT_EQ(app.waitForExit(), 0);
    EXPECT_FALSE(app.log().contains(QStringLiteral("Quit: not waiting for work")))
        << qPrintable(app.log());
    EXPECT_FALSE(app.sanitizerReported()) << qPrintable(app.log());

    QList<qint64> relaunched;
    ASSERT_TRUE(
        waitUntil([&] { return !(relaunched = applicationsIn(app.home())).isEmpty(); }, 30000))
        << "no instance started again";
    ASSERT_EQ(relaunched.size(), 1);
    const qint64 pid = relaunched.first();
    struct End {
        qint64 pid;
        ~End() {
            ::kill(pid_t(pid), SIGTERM);
            waitUntil([&] { return hasExited(pid); }, 15000);
        }
    } end{pid};
    const QStringList find{QStringLiteral(ZETO_SOURCE_DIR "/tests/app/desktop/press_accessible.py"),
                           QString::number(pid),
                           QStringLiteral("ZetoReader is running"),
                           QStringLiteral("--contains"),
                           QStringLiteral("--where"),
                           QStringLiteral("--find")};
    ASSERT_TRUE(
        waitUntil([&] { return run(QStringLiteral("/usr/bin/python3"), find).has_value(); }, 30000))
        << "the relaunched instance is not up";
    QElapsedTimer quit;
    quit.start();
    ::kill(pid_t(pid), SIGTERM);
    const std::optional<qint64> took = millisecondsUntilExited(pid, quit);
    ASSERT_TRUE(took) << "the relaunched instance did not quit";
    RecordProperty("relaunched_quit_ms", int(*took));
    std::printf("the relaunched instance's quit took %lld ms\n", static_cast<long long>(*took));
    EXPECT_LT(*took, kQuickQuitMs);
}

// The default build names no auth backend: it has no account, so Settings offers no cloud voice
// and no cloud recognition, only what can read.
TEST(AppWindows, WithoutAnAccountSettingsOffersNoCloudChoice) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    for (const AppLanguage language : {AppLanguage::hebrew, AppLanguage::english}) {
        SCOPED_TRACE(rawValue(language).toStdString());
        const auto text = [&](const char* english) {
            return localizedStringForLanguage(QString::fromUtf8(english), language);
        };
        TrayHost tray;
        App app([&](AppSettings& s) { s.uiLanguage = language; });
        ASSERT_TRUE(app.start()) << qPrintable(app.log());
        dismissReadyCard(app, localizedStringForLanguage(QStringLiteral("Dismiss"), language));
        ASSERT_TRUE(openTrayMenu(app));
        chooseFromTheEnd(2);  // Settings…
        ASSERT_TRUE(waitForWindow(app, text("ZetoReader Settings")));
        const auto shows = [&](const char* english) { return showsText(app, text(english)); };
        ASSERT_TRUE(clickAccessible(app, text("Voices")));
        ASSERT_TRUE(waitUntil([&] { return shows("Private, offline and free."); }, 10000));
        EXPECT_TRUE(shows("On device"));
        EXPECT_FALSE(shows("Premium")) << "a cloud tier is offered";
        EXPECT_FALSE(shows("Standard")) << "a cloud tier is offered";
        screenshot(kShots + QStringLiteral("/no-account-voices-%1.png").arg(rawValue(language)));
        ASSERT_TRUE(clickAccessible(app, text("Text recognition")));
        ASSERT_TRUE(waitUntil([&] { return shows("Private, offline and unlimited."); }, 10000));
        EXPECT_TRUE(shows("On device"));
        EXPECT_FALSE(shows("Premium cloud"));
        screenshot(kShots +
                   QStringLiteral("/no-account-recognition-%1.png").arg(rawValue(language)));
        EXPECT_EQ(app.stop(SIGTERM), 0);
    }
}

TEST(AppWindows, ADocumentConvertedFromTheLibraryPlaysAsAnAudiobook) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    App app;
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QString document = app.home() + QStringLiteral("/bilingual.epub");
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/bilingual-pandoc.epub"),
        document));
    // As a screen reader would press it: the first element of the application with that name.
    const auto press = [&](const QString& name) { return pressAccessible(app, name); };

    ASSERT_TRUE(openTrayMenu(app));
    chooseFromTheTop(8);  // Library… (nothing to save yet: its item above is disabled)
    ASSERT_TRUE(waitForMainWindow(app)) << "no main window";
    screenshot(kShots + QStringLiteral("/library-empty.png"));
    ASSERT_TRUE(press(QStringLiteral("Convert a file to audiobook"))) << "no convert button";
    ASSERT_TRUE(waitForWindow(app, QStringLiteral("Choose a PDF, EPUB, or DOCX")))
        << "no open panel";
    answerFilePanel(document);

    // The audiobook lands in the application's folder and on the document's library row.
    const std::optional<QJsonObject> converted = waitForTheAudiobookRow(app);
    ASSERT_TRUE(converted) << app.log().toStdString();
    const QJsonObject row = *converted;
    const QString audiobook = row[QStringLiteral("audiobookPath")].toString();
    EXPECT_TRUE(audiobook.startsWith(app.dataFolder() + QStringLiteral("/Audiobooks/")))
        << audiobook.toStdString();
    EXPECT_GT(QFileInfo(audiobook).size(), 10000);
    EXPECT_TRUE(QFileInfo::exists(audiobook.chopped(3) + QStringLiteral("chapters.json")));
    const QString title = row[QStringLiteral("title")].toString();
    ASSERT_FALSE(title.isEmpty());
    screenshot(kShots + QStringLiteral("/library-converted.png"));

    // Its card opens the player; its play button is heard.
    ASSERT_TRUE(press(title)) << "no book card named " << title.toStdString();
    const std::optional<QRect> player = waitForWindow(app, title);
    ASSERT_TRUE(player) << "no player window";
    MonitorRecording monitor;
    ASSERT_TRUE(press(QStringLiteral("Play audiobook"))) << "no play button";
    ASSERT_TRUE(monitor.waitForSound(0, 5000)) << "the audiobook is not heard";
    const QImage playing = screenshot(kShots + QStringLiteral("/audiobook-player.png"));
    EXPECT_GT(litPixels(playing, *player), player->width() * player->height() / 2);
    EXPECT_TRUE(press(QStringLiteral("Pause audiobook")));

    // Its card's folder button shows the audio file in the file manager.
    FileManagerStandIn fileManager;
    ASSERT_TRUE(fileManager.registered);
    ASSERT_TRUE(press(QStringLiteral("Show in File Manager"))) << "no folder button";
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.isEmpty(); }, 5000))
        << "the file manager is not asked";
    EXPECT_EQ(fileManager.shown,
              QStringList{QUrl::fromLocalFile(audiobook).toString(QUrl::FullyEncoded)});

    // The place reached is kept at quit.
    EXPECT_EQ(app.stop(SIGTERM), 0);
    QFile library(app.dataFolder() + QStringLiteral("/library.json"));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const QJsonDocument rows = QJsonDocument::fromJson(library.readAll());
    const QJsonArray entries =
        rows.isArray() ? rows.array() : rows[QStringLiteral("entries")].toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_GT(entries[0][QStringLiteral("audiobookPosition")].toDouble(), 0.0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}
