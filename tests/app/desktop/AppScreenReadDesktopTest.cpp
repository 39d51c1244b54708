// Screen reads in the real `zetoreader` on the test desktop, driven from outside: a full-screen
// read with the hot key and a region read dragged with the pointer, of a GTK window holding
// Hebrew and English beside the application's own ready card, player and reading pane, at one
// and at two pixels per point. What is heard and kept in the history is the window's text, in
// order, and nothing the application itself shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>
#include <numeric>

#include "foundation/Localization.h"
#include "support/DesktopDriver.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kShots = QStringLiteral(ZETO_BINARY_DIR "/renders/app");
const QString kReadFullScreen = QStringLiteral("super+shift+r");
const QString kReadRegion = QStringLiteral("super+shift+e");

// The lines of two windows side by side: English and Hebrew taking turns, so that on every row
// one window's line ends near the other's line, Hebrew lines standing at their window's right.
const QStringList kLines{
    QStringLiteral("Listening while reading helps"),
    QStringLiteral("הקשבה בזמן קריאה עוזרת"),
    QStringLiteral("people keep their place"),
    QStringLiteral("לאנשים לשמור על מקומם"),
};
const QStringList kOtherLines{
    QStringLiteral("תלמידים קוראים בשפה שנייה"),
    QStringLiteral("Students hear a steady pace"),
    QStringLiteral("וחוזרים כששורה קשה"),
    QStringLiteral("and slow the voice down"),
};

// Letters only, Hebrew and Latin, folded: what recognition may fairly be held to.
QStringList wordsOf(const QString& text) {
    QStringList out;
    for (const QString& piece :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString letters;
        for (const QChar c : piece)
            if (c.isLetter())
                letters += c.toCaseFolded();
        if (!letters.isEmpty())
            out.append(letters);
    }
    return out;
}

struct Word {
    QRect box;
    QString text;
};

// A GTK window showing lines of text, nothing selected, with the boxes of its words.
class TextWindow {
public:
    TextWindow(const QRect& frame, const QStringList& lines) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GDK_SCALE", "1");
        process_.setProcessEnvironment(env);
        QStringList arguments{
            QStringLiteral(ZETO_SOURCE_DIR "/tests/app/desktop/gtk_text_window.py"),
            QString::number(frame.x()), QString::number(frame.y()), QString::number(frame.width()),
            QString::number(frame.height())};
        process_.start(QStringLiteral("/usr/bin/python3"), arguments + lines);
    }
    ~TextWindow() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    bool waitReady() { return waitForReady(process_, output_); }
    QList<Word> words() const {
        QList<Word> out;
        for (const QByteArray& line : output_.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 6 && f[0] == "word")
                out.append({QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()),
                            QString::fromUtf8(f[5])});
        }
        return out;
    }
    // Its X window, as xdotool names it.
    QString id() const {
        const auto found = run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid",
                                                           QString::number(process_.processId())});
        return found ? QString::fromLatin1(found->trimmed().split('\n').first()) : QString();
    }
    QStringList expected() const {
        QStringList out;
        for (const Word& w : words()) out += wordsOf(w.text);
        return out;
    }
    QRect textArea() const {
        QRect all;
        for (const Word& w : words()) all = all.united(w.box);
        return all;
    }

private:
    QProcess process_;
    QByteArray output_;
};

// The longest run of `expected` found in `read` in order (a common subsequence's length).
int inOrder(const QStringList& expected, const QStringList& read) {
    QList<int> row(read.size() + 1, 0);
    for (const QString& e : expected) {
        int diagonal = 0;
        for (int j = 1; j <= read.size(); ++j) {
            const int above = row[j];
            row[j] = e == read[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row.last();
}

QJsonArray historyEntries(RunningApp& app) {
    QFile history(app.dataFolder() + QStringLiteral("/reading-history.json"));
    if (!history.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(history.readAll())[QStringLiteral("entries")].toArray();
}

// What a read kept in the history holds the window's words in order (recognition may miss one
// in six) and almost nothing else: none of the application's own words.
void expectTheWindowsWords(const QString& read, const QStringList& expected) {
    const QStringList got = wordsOf(read);
    const int matched = inOrder(expected, got);
    EXPECT_GE(matched * 6, int(expected.size()) * 5)
        << "the window's words in order: " << read.toStdString();
    EXPECT_LE(got.size() - matched, 2) << "words that are not the window's: " << read.toStdString();
    for (const char* own :
         {"zetoreader", "dismiss", "super", "shift", "settings", "pane", "library", "history"})
        EXPECT_FALSE(got.contains(QString::fromLatin1(own)))
            << own << " is the application's own: " << read.toStdString();
}

// The main window's frame: the largest window titled with the application's name alone (the
// ready card is titled so too).
// The main window, once it is mapped: the largest of ours, and wider than the ready card, which
// bears the same name and can be up alone for a moment after a second launch has handed over.
std::optional<QRect> mainWindow(RunningApp& app, double factor) {
    std::optional<QRect> largest;
    for (const auto& [title, frame] : app.windows())
        if (title == QStringLiteral("ZetoReader") && frame.width() >= 600 * factor &&
            (!largest || frame.width() * frame.height() > largest->width() * largest->height()))
            largest = frame;
    return largest;
}

// Both windows' words in a full-screen read, in order, and no line of it holding words of both;
// besides them at most a few, the windows' titles.
void expectTwoWindowsApart(const QString& read, const QStringList& left, const QStringList& right) {
    const QStringList got = wordsOf(read);
    const int fromLeft = inOrder(left, got), fromRight = inOrder(right, got);
    EXPECT_GE(fromLeft * 6, int(left.size()) * 5) << read.toStdString();
    EXPECT_GE(fromRight * 6, int(right.size()) * 5) << read.toStdString();
    EXPECT_LE(got.size() - fromLeft - fromRight, 6) << "others: " << read.toStdString();
    for (const QString& line : read.split(QLatin1Char('\n'))) {
        const QStringList words = wordsOf(line);
        const bool hasLeft = std::any_of(words.begin(), words.end(),
                                         [&](const QString& w) { return left.contains(w); });
        const bool hasRight = std::any_of(words.begin(), words.end(),
                                          [&](const QString& w) { return right.contains(w); });
        EXPECT_FALSE(hasLeft && hasRight)
            << "a line joined across the windows: " << line.toStdString();
    }
}

// The main window's X window: of those titled with the application's name, the largest.
QString mainWindowID(RunningApp& app) {
    const auto ids = run(
        QStringLiteral("xdotool"),
        {"search", "--onlyvisible", "--pid", QString::number(app.pid()), "--name", "^ZetoReader$"});
    QString largest;
    qint64 area = 0;
    for (const QByteArray& id : ids.value_or(QByteArray()).split('\n')) {
        const auto shell = run(QStringLiteral("xdotool"),
                               {"getwindowgeometry", "--shell", QString::fromLatin1(id.trimmed())});
        if (id.trimmed().isEmpty() || !shell)
            continue;
        QHash<QByteArray, qint64> values;
        for (const QByteArray& line : shell->split('\n'))
            if (const QList<QByteArray> pair = line.split('='); pair.size() == 2)
                values.insert(pair[0], pair[1].toLongLong());
        if (values["WIDTH"] * values["HEIGHT"] > area) {
            area = values["WIDTH"] * values["HEIGHT"];
            largest = QString::fromLatin1(id.trimmed());
        }
    }
    return largest;
}

QString activeWindow() {
    return QString::fromLatin1(
        run(QStringLiteral("xdotool"), {"getactivewindow"}).value_or(QByteArray()).trimmed());
}

// The window manager's windows from the bottom up, as xdotool names them (decimal ids).
QStringList stackingOrder() {
    const QByteArray listed =
        run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"}).value_or(QByteArray());
    QStringList out;
    for (const QByteArray& hex : listed.mid(listed.indexOf('#') + 1).split(','))
        if (!hex.trimmed().isEmpty())
            out << QString::number(hex.trimmed().toUInt(nullptr, 16));
    return out;
}

// The floating player's frame, near the bottom of the screen.
std::optional<QRect> player(RunningApp& app) {
    for (const auto& [title, frame] : app.windows())
        if (frame.top() > 500 && frame.width() > 200 && frame.height() < 200)
            return frame;
    return std::nullopt;
}

// How the desktop is scaled: Qt's own factor, or the X resources' font resolution that Qt
// follows (and GTK too, for its fonts).
struct ScaleCase {
    const char* name;
    double factor;
    bool throughXftDpi = false;
    bool hebrewInterface = false;
};

// Xft.dpi in the display's resources for as long as it lives.
class XftDpi {
public:
    explicit XftDpi(int dpi) {
        QFile file(folder_.filePath(QStringLiteral("resources")));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray("Xft.dpi: ") + QByteArray::number(dpi) + '\n');
        file.close();
        set_ = run(QStringLiteral("xrdb"), {"-merge", file.fileName()}).has_value();
    }
    ~XftDpi() {
        if (set_)
            run(QStringLiteral("xrdb"), {"-remove"});
    }
    bool isSet() const { return set_; }

private:
    QTemporaryDir folder_;
    bool set_ = false;
};

void PrintTo(const ScaleCase& row, std::ostream* os) {
    *os << row.name;
}

class ScreenRead : public ::testing::TestWithParam<ScaleCase> {};

}  // namespace

TEST_P(ScreenRead, FullScreenAndRegionReadsHearTheWindowAndNotTheApplication) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const ScaleCase& row = GetParam();
    TrayHost tray;
    // The pane on, so that the second read finds the first one's words in it; slow speech, so
    // the player and the pane are up while the second read captures.
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), [&](AppSettings& s) {
        s.readingPaneEnabled = true;
        s.readingHistoryEnabled = true;
        s.speechRate = 0.1f;
        if (row.hebrewInterface)
            s.uiLanguage = AppLanguage::hebrew;
    });
    std::optional<XftDpi> dpi;
    if (row.throughXftDpi) {
        dpi.emplace(int(96 * row.factor));
        ASSERT_TRUE(dpi->isSet()) << "xrdb did not take the resources";
    } else if (row.factor != 1) {
        app.setEnvironmentValue(QStringLiteral("QT_SCALE_FACTOR"), QString::number(row.factor));
    }
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    // Two windows a few pixels apart, their rows on the same baselines.
    TextWindow window(QRect(30, 170, 580, 330), kLines);
    TextWindow beside(QRect(620, 170, 580, 330), kOtherLines);
    ASSERT_TRUE(window.waitReady());
    ASSERT_TRUE(beside.waitReady());
    const QList<Word> words = window.words() + beside.words();
    ASSERT_EQ(words.size(), 33);
    const QString name = QString::fromLatin1(row.name);
    // A second launch shows the main window, over part of the screen.
    ASSERT_EQ(launchAgain(app).exitCode, 0);
    std::optional<QRect> main;
    ASSERT_TRUE(waitUntil([&] { return (main = mainWindow(app, row.factor)).has_value(); }, 10000))
        << "no main window";
    const QString mainID = mainWindowID(app);
    ASSERT_FALSE(mainID.isEmpty());
    // Once the launch has brought the main window forward, the user goes back to the window.
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == mainID; }, 5000));
    xdotool({"windowactivate", "--sync", window.id()});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == window.id(); }, 5000));

    // A full-screen read with the ready card still up.
    MonitorRecording monitor;
    ASSERT_TRUE(monitor.isRecording());
    xdotool({"key", kReadFullScreen});
    ASSERT_TRUE(monitor.waitForSound(0, 20000)) << app.log().toStdString();
    screenshot(kShots + QStringLiteral("/screen-read-%1-full.png").arg(name));
    // The mark stands around one of the window's words: its left and right edges are a word's.
    const int slack = int(6 * row.factor);
    const auto markOnAWord = [&] {
        const QImage shot = screenshot();
        for (const Word& w : words) {
            const std::optional<QRect> ring = highlightRing(shot, w.box.adjusted(-30, -8, 30, 8));
            if (ring && std::abs(ring->left() - w.box.left()) <= slack &&
                std::abs(ring->right() - w.box.right()) <= slack)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(waitUntil(markOnAWord, 8000)) << "no mark around a word of the window";
    // The main window came back under the window the user works in, which kept the focus.
    EXPECT_EQ(activeWindow(), window.id())
        << run(QStringLiteral("xdotool"), {"getactivewindow", "getwindowname"})
               .value_or(QByteArray())
               .toStdString();
    const QStringList order = stackingOrder();
    EXPECT_LT(order.indexOf(mainID), order.indexOf(window.id())) << order.join(' ').toStdString();

    // A region dragged over the window while the player and the pane show the first read.
    ASSERT_TRUE(waitUntil([&] { return player(app).has_value(); }, 5000)) << "no player";
    const QRect drag = window.textArea().adjusted(-14, -14, 14, 14);
    xdotool({"key", kReadRegion});
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.width() >= 1200 && frame.height() >= 760)
                    return true;
            return false;
        },
        5000))
        << "the region selector did not come up";
    xdotool({"mousemove", QString::number(drag.left()), QString::number(drag.top())});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", QString::number(drag.center().x()), QString::number(drag.center().y())});
    xdotool({"mousemove", QString::number(drag.right()), QString::number(drag.bottom())});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 20000, 2)) << app.log().toStdString();
    screenshot(kShots + QStringLiteral("/screen-read-%1-region.png").arg(name));
    // What stepped aside came back where it was (to the pixel a point can hold).
    // (A window search may fail while another window goes away: asked again.)
    std::optional<QRect> back;
    ASSERT_TRUE(waitUntil([&] { return (back = mainWindow(app, row.factor)).has_value(); }, 5000))
        << "the main window is back";
    const int rounding = int(std::ceil(row.factor)) - 1;
    EXPECT_LE(std::abs(back->left() - main->left()), rounding);
    EXPECT_LE(std::abs(back->top() - main->top()), rounding);
    EXPECT_EQ(back->size(), main->size());
    EXPECT_TRUE(waitUntil([&] { return player(app).has_value(); }, 5000)) << "the player is back";

    // The second launch's toast, up for a moment when the reads began, is gone: a toast that
    // ended while it stood aside does not come back.
    const auto toast = [&] {
        for (const auto& [title, frame] : app.windows())
            if (frame.top() < 120 * row.factor && frame.height() < 120 * row.factor &&
                std::abs(frame.center().x() - 640) < 100 * row.factor)
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil([&] { return !toast(); }, 5000)) << "a toast stayed";

    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
    const QJsonArray entries = historyEntries(app);
    ASSERT_EQ(entries.size(), 2) << app.log().toStdString();
    // The region holds the one window, the whole screen both.
    QHash<QString, QString> read;
    for (const QJsonValue& entry : entries)
        read.insert(entry[QStringLiteral("kind")].toString(),
                    entry[QStringLiteral("rereadText")].toString());
    ASSERT_TRUE(read.contains(QStringLiteral("region")) && read.contains(QStringLiteral("screen")));
    expectTheWindowsWords(read[QStringLiteral("region")], window.expected());
    expectTwoWindowsApart(read[QStringLiteral("screen")], window.expected(), beside.expected());
}

INSTANTIATE_TEST_SUITE_P(AppDesktop, ScreenRead,
                         ::testing::Values(ScaleCase{"OnePixelPerPoint", 1.0},
                                           ScaleCase{"ThreeHalvesPixelsPerPoint", 1.5},
                                           ScaleCase{"TwoPixelsPerPoint", 2.0},
                                           ScaleCase{"XftDpi192", 2.0, true},
                                           ScaleCase{"HebrewInterface", 1.0, false, true}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return std::string(info.param.name);
                         });

namespace {

// The application's visible X window with that frame, or empty.
QString windowWithFrame(RunningApp& app, const QRect& frame) {
    const auto ids = run(QStringLiteral("xdotool"),
                         {"search", "--onlyvisible", "--pid", QString::number(app.pid())});
    for (const QByteArray& line : ids.value_or(QByteArray()).split('\n')) {
        const QString id = QString::fromLatin1(line.trimmed());
        if (id.isEmpty())
            continue;
        const auto shell = run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id});
        QHash<QByteArray, int> values;
        for (const QByteArray& pair : shell.value_or(QByteArray()).split('\n'))
            if (const QList<QByteArray> kv = pair.split('='); kv.size() == 2)
                values.insert(kv[0], kv[1].toInt());
        if (QRect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]) == frame)
            return id;
    }
    return {};
}

std::optional<QRect> paneFrame(RunningApp& app) {
    for (const auto& [title, frame] : app.windows())
        if (title == QStringLiteral("Reading pane"))
            return frame;
    return std::nullopt;
}

QByteArray property(const QString& window, const char* name) {
    return run(QStringLiteral("xprop"), {"-id", window, QString::fromLatin1(name)})
        .value_or(QByteArray());
}

bool viewable(const QString& window) {
    return run(QStringLiteral("xwininfo"), {"-id", window})
        .value_or(QByteArray())
        .contains("IsViewable");
}

}  // namespace

// A full-screen read leaves the desktop as it was: the main window parked on the second
// workspace stays there, unseen, and the player the user put over the pane stays above it.
TEST(ScreenReadDesktop, AFullScreenReadLeavesOtherWorkspacesAndTheStackingAsTheyWere) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), [](AppSettings& s) {
        s.readingPaneEnabled = true;
        s.speechRate = 0.1f;
    });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    TextWindow window(QRect(30, 170, 580, 330), kLines);
    ASSERT_TRUE(window.waitReady());
    ASSERT_EQ(launchAgain(app).exitCode, 0);
    QString mainID;
    ASSERT_TRUE(waitUntil([&] { return !(mainID = mainWindowID(app)).isEmpty(); }, 10000));
    struct BackToTheFirst {
        ~BackToTheFirst() { xdotool({"set_desktop", "0"}); }
    } restore;
    xdotool({"set_desktop_for_window", mainID, "1"});
    ASSERT_TRUE(
        waitUntil([&] { return property(mainID, "_NET_WM_DESKTOP").endsWith("= 1\n"); }, 5000))
        << property(mainID, "_NET_WM_DESKTOP").toStdString();
    ASSERT_TRUE(waitUntil([&] { return !viewable(mainID); }, 5000));
    xdotool({"windowactivate", "--sync", window.id()});

    MonitorRecording monitor;
    xdotool({"key", kReadFullScreen});
    ASSERT_TRUE(monitor.waitForSound(0, 20000)) << app.log().toStdString();
    std::optional<QRect> pane, playerFrame;
    ASSERT_TRUE(
        waitUntil([&] { return (pane = paneFrame(app)) && (playerFrame = player(app)); }, 8000))
        << "no pane and player";
    EXPECT_EQ(property(mainID, "_NET_WM_DESKTOP"), QByteArray("_NET_WM_DESKTOP(CARDINAL) = 1\n"))
        << "the read brought the main window over";
    EXPECT_FALSE(viewable(mainID));

    // The user puts the player over the pane, above it. Both may still be settling into place,
    // so their frames and windows are read together until they match.
    QString paneID, playerID;
    ASSERT_TRUE(waitUntil(
        [&] {
            pane = paneFrame(app);
            playerFrame = player(app);
            if (!pane || !playerFrame)
                return false;
            paneID = windowWithFrame(app, *pane);
            playerID = windowWithFrame(app, *playerFrame);
            return !paneID.isEmpty() && !playerID.isEmpty();
        },
        8000))
        << "no window for the pane or the player";
    xdotool({"windowmove", playerID, QString::number(pane->left() + 20),
             QString::number(pane->top() + 60)});
    xdotool({"windowraise", playerID});
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList order = stackingOrder();
            return order.indexOf(playerID) > order.indexOf(paneID) && order.indexOf(paneID) >= 0;
        },
        3000));

    xdotool({"key", kReadFullScreen});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 20000, 2)) << app.log().toStdString();
    screenshot(kShots + QStringLiteral("/screen-read-player-over-pane.png"));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList order = stackingOrder();
            return order.indexOf(playerID) > order.indexOf(paneID) && order.indexOf(paneID) >= 0;
        },
        3000))
        << "the pane came back over the player: " << stackingOrder().join(' ').toStdString();
    EXPECT_EQ(property(mainID, "_NET_WM_DESKTOP"), QByteArray("_NET_WM_DESKTOP(CARDINAL) = 1\n"));
    EXPECT_FALSE(viewable(mainID)) << "the main window came onto this workspace";
    EXPECT_EQ(app.stop(SIGTERM), 0);
    EXPECT_FALSE(app.sanitizerReported()) << app.log().toStdString();
}

// Two windows side by side, the one in use taller: the whole screen is read one window after the
// other, the one in use first, never the other's lines in the middle of its own.
TEST(ScreenReadDesktop, TwoWindowsSideBySideAreReadWindowByWindow) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TrayHost tray;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), [](AppSettings& s) {
        s.readingPaneEnabled = false;
        s.readingHistoryEnabled = true;
    });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    const QStringList mine{QStringLiteral("Listening while reading helps"),
                           QStringLiteral("people keep their place"),
                           QStringLiteral("in a long and winding text"),
                           QStringLiteral("that runs across many lines"),
                           QStringLiteral("from the top to the bottom"),
                           QStringLiteral("of the window being read")};
    const QStringList other{QStringLiteral("Students hear steady speech"),
                            QStringLiteral("slowing voices down")};
    TextWindow window(QRect(30, 120, 580, 520), mine);
    TextWindow beside(QRect(660, 260, 560, 160), other);
    ASSERT_TRUE(window.waitReady());
    ASSERT_TRUE(beside.waitReady());
    xdotool({"windowactivate", "--sync", window.id()});
    ASSERT_TRUE(waitUntil([&] { return activeWindow() == window.id(); }, 5000));
    xdotool({"key", kReadFullScreen});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("speak runs="), 30000)) << app.log().toStdString();
    EXPECT_EQ(app.stop(SIGTERM), 0);
    const QJsonArray entries = historyEntries(app);
    ASSERT_EQ(entries.size(), 1) << app.log().toStdString();
    const QString read = entries[0][QStringLiteral("rereadText")].toString();
    const QStringList got = wordsOf(read);
    const QStringList first = window.expected(), second = beside.expected();
    // Where the other window's words begin (the two share none): all of the one in use before,
    // the other's after.
    qsizetype split = got.size();
    for (qsizetype i = 0; i < got.size(); ++i)
        if (second.contains(got[i])) {
            split = i;
            break;
        }
    const QStringList before = got.mid(0, split), after = got.mid(split);
    EXPECT_GE(inOrder(first, before) * 6, int(first.size()) * 5) << read.toStdString();
    EXPECT_GE(inOrder(second, after) * 6, int(second.size()) * 5) << read.toStdString();
    EXPECT_LE(inOrder(first, after), 1)
        << "words of the window in use after the other's: " << read.toStdString();
}

namespace {

// The X screen shown as two monitors side by side, the left one first, for as long as it lives.
class TwoMonitors {
public:
    TwoMonitors() {
        set_ = run(QStringLiteral("xrandr"), {"--setmonitor", "*L", "640/169x800/211+0+0", "none"})
                   .has_value() &&
               run(QStringLiteral("xrandr"), {"--setmonitor", "R", "640/169x800/211+640+0", "none"})
                   .has_value();
    }
    ~TwoMonitors() {
        run(QStringLiteral("xrandr"), {"--delmonitor", "R"});
        run(QStringLiteral("xrandr"), {"--delmonitor", "L"});
    }
    bool isSet() const { return set_; }

private:
    bool set_ = false;
};

}  // namespace

// A region read on the left monitor, the pointer gone over to the right one before the words are
// recognised: the overlay goes on the left monitor, and the spoken word is ringed there.
TEST(ScreenReadDesktop, OnTwoMonitorsTheMarksGoOnTheMonitorThatWasRead) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    TwoMonitors monitors;
    ASSERT_TRUE(monitors.isSet());
    TrayHost tray;
    RunningApp app(QStringLiteral(ZETO_ZETOREADER), [](AppSettings& s) {
        s.readingPaneEnabled = false;
        s.speechRate = 0.2f;
    });
    ASSERT_TRUE(app.start()) << app.log().toStdString();
    TextWindow window(QRect(20, 200, 580, 330), kLines);
    ASSERT_TRUE(window.waitReady());
    xdotool({"windowactivate", "--sync", window.id()});
    xdotool({"mousemove", "50", "150"});
    xdotool({"key", kReadRegion});
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const auto& [title, frame] : app.windows())
                if (frame.size() == QSize(640, 800))
                    return true;
            return false;
        },
        5000))
        << "no region selector on the left monitor";
    const QRect drag = window.textArea().adjusted(-14, -14, 14, 14);
    xdotool({"mousemove", QString::number(drag.left()), QString::number(drag.top())});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", QString::number(drag.center().x()), QString::number(drag.center().y())});
    xdotool({"mousemove", QString::number(drag.right()), QString::number(drag.bottom())});
    xdotool({"mouseup", "1"});
    xdotool({"mousemove", "1000", "200"});
    ASSERT_TRUE(app.waitForLog(QStringLiteral("startSpeaking: capturedDisplay="), 20000))
        << app.log().toStdString();
    const QString log = app.log();
    const qsizetype at = log.indexOf(QStringLiteral("startSpeaking: capturedDisplay="));
    const QString line = log.mid(at, log.indexOf(QLatin1Char('\n'), at) - at);
    EXPECT_TRUE(line.contains(QStringLiteral("overlayScreen={{0, 0}, {640, 800}}")))
        << line.toStdString();
    const auto ringed = [&] {
        const QImage shot = screenshot();
        for (const Word& w : window.words())
            if (const std::optional<QRect> ring =
                    highlightRing(shot, w.box.adjusted(-30, -8, 30, 8));
                ring && std::abs(ring->left() - w.box.left()) <= 6 &&
                std::abs(ring->right() - w.box.right()) <= 6)
                return true;
        return false;
    };
    EXPECT_TRUE(waitUntil(ringed, 8000)) << "no word ringed on the left monitor";
    screenshot(kShots + QStringLiteral("/screen-read-two-monitors.png"));
    EXPECT_EQ(app.stop(SIGTERM), 0);
}
