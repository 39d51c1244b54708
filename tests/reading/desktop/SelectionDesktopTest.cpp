// Against the real desktop of the test run: Xvfb, a window manager and the accessibility bus. These
// tests own the display (its selections, clipboard, focus and synthetic keys), so each runs only on
// the private test desktop.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "platform/x11/linux/XcbDesktop.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/CopySelectionFallback.h"
#include "reading/SelectionCapture.h"
#include "reading/desktop/DesktopFixture.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

using test::Desktop;
using test::SelectionWindow;

// A selection and the words it holds, left to right as drawn: the pairs (a, b) say word a is
// drawn left of word b.
struct LineCase {
    const char* name;
    const char* text;
    // UTF-16 offsets into the decoded text, `end` exclusive. In "EnglishLine", 6 to 26 covers
    // "world, English line." and stops before the line break.
    int start, end;
    // How many words the window itself has to report, checked apart from what the reader returns.
    int words;
    // Indices count the selected words in reading order, from 0. A chain of pairs fixes the whole
    // order: {0, 2}, {2, 1}, {1, 3} means 0, 2, 1, 3 from left to right.
    QList<std::pair<int, int>> drawnLeftOf;
};

// GoogleTest finds this through the namespace of `LineCase` and shows the name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const LineCase& row, std::ostream* os) {
    *os << row.name;
}

class SelectionDesktopLines : public ::testing::TestWithParam<LineCase> {};

// The window's program is the reference: it prints the root coordinates of each selected word, and
// the reader, which goes through the accessibility bus, has to arrive at the same ranges and
// boxes. The left-to-right order is then checked against the table, independently of what the
// window printed.
TEST_P(SelectionDesktopLines, WordBoxesMatchTheWindowsGeometry) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const LineCase& row = GetParam();
    Desktop desktop;
    ASSERT_TRUE(desktop.x->isConnected());
    ASSERT_TRUE(desktop.bus->isAvailable());
    const QString text = QString::fromUtf8(row.text);
    SelectionWindow window(text, row.start, row.end);
    ASSERT_TRUE(window.waitReady()) << window.process.readAllStandardError().constData();

    // Polls until the application answers with text. After a time-out the last, textless result
    // comes back, which the next check catches.
    const AccessibleSelection selection = desktop.readSelectionOf(window.pid());
    ASSERT_TRUE(selection.text.has_value());
    EXPECT_EQ(*selection.text, text.mid(row.start, row.end - row.start));
    ASSERT_TRUE(selection.words);

    // Parsed from the output that `waitReady` collected, so it has to come after that call.
    const auto expected = window.boxes();
    // Without this count, a window that printed no boxes and a reader that found no words would
    // agree with each other and pass.
    ASSERT_EQ(expected.size(), row.words);
    ASSERT_EQ(selection.words->size(), expected.size());
    const screen::ScreenLayout layout = desktop.layout();
    for (int i = 0; i < expected.size(); ++i) {
        const Word& w = selection.words->at(i);
        SCOPED_TRACE(w.text.toStdString());
        // Ranges start at the selection, not at the whole text: in "HebrewInsideEnglish" the word
        // "this" is at 5 in the text and at 0 here.
        EXPECT_EQ(w.range, expected[i].first);
        EXPECT_EQ(w.text, selection.text->mid(w.range.location, w.range.length));
        // The reader's box is global (bottom-left origin); back to the window's coordinates.
        const QRectF box = layout.toDesktop(w.bounds);
        const QRectF real = expected[i].second;
        // Two pixels of tolerance, as the window's numbers are read as integers while the reader's
        // box can hold fractions. Comparing both edges checks the width as well as the position.
        EXPECT_NEAR(box.left(), real.left(), 2);
        EXPECT_NEAR(box.right(), real.right(), 2);
        EXPECT_NEAR(box.top(), real.top(), 2);
        EXPECT_NEAR(box.bottom(), real.bottom(), 2);
    }
    // Left edges can be compared in global coordinates, since the conversion between the two
    // origins concerns the vertical axis.
    for (const auto& [left, right] : row.drawnLeftOf)
        EXPECT_LT(selection.words->at(left).bounds.left(), selection.words->at(right).bounds.left())
            << "word " << left << " is drawn left of word " << right;
}

INSTANTIATE_TEST_SUITE_P(
    SelectionDesktop, SelectionDesktopLines,
    ::testing::Values(
        LineCase{
            "EnglishLine", "Hello world, English line.\nשלום עולם.", 6, 26, 3, {{0, 1}, {1, 2}}},
        // Right to left: each later word lies further left.
        LineCase{"HebrewLine",
                 "Hello world.\nשלום עולם, שורה בעברית.",
                 13,
                 36,
                 4,
                 {{1, 0}, {2, 1}, {3, 2}}},
        LineCase{"HebrewInsideEnglish",
                 "Read this שלום עולם aloud please",
                 5,
                 25,
                 4,
                 {{0, 2}, {2, 1}, {1, 3}}},
        LineCase{
            "EnglishInsideHebrew", "שלום Read this עולם טוב", 0, 19, 4, {{3, 1}, {1, 2}, {2, 0}}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// GTK counts offsets in code points: an emoji before the selection shifts them against UTF-16.
TEST(SelectionDesktop, GtkOffsetsBecomeUtf16) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    // A missing interpreter fails the test instead of skipping it, so the GTK case cannot drop out
    // of a run unnoticed.
    ASSERT_TRUE(QFile::exists("/usr/bin/python3")) << "no python3 for the GTK window";
    Desktop desktop;
    // The emoji is one code point but two UTF-16 units, so code points 4 to 14 are units 5 to 15.
    // Used unconverted, the offsets would select " Hello" with its leading space and lose the last
    // Hebrew letter.
    const QString text = QString::fromUtf8("A😀B Hello שלום world");
    SelectionWindow window(text, 4, 14, {}, true);  // "Hello שלום" in code points
    ASSERT_TRUE(window.waitReady())
        << "no GTK window: " << window.process.readAllStandardError().constData();
    const AccessibleSelection selection = desktop.readSelectionOf(window.pid());
    ASSERT_TRUE(selection.text.has_value());
    EXPECT_EQ(*selection.text, QString::fromUtf8("Hello שלום"));
    ASSERT_TRUE(selection.words);
    const auto expected = window.boxes();
    // Both counts are checked before the loop, which indexes the two lists up to a fixed 2.
    ASSERT_EQ(expected.size(), 2);
    ASSERT_EQ(selection.words->size(), 2);
    for (int i = 0; i < 2; ++i) {
        const Word& w = selection.words->at(i);
        SCOPED_TRACE(w.text.toStdString());
        EXPECT_EQ(w.range, expected[i].first);
        // The text can be right while the boxes are asked for one character off, so the geometry
        // is compared here too.
        const QRectF box = desktop.layout().toDesktop(w.bounds);
        EXPECT_NEAR(box.left(), expected[i].second.left(), 2);
        EXPECT_NEAR(box.right(), expected[i].second.right(), 2);
        EXPECT_NEAR(box.top(), expected[i].second.top(), 2);
        EXPECT_NEAR(box.bottom(), expected[i].second.bottom(), 2);
    }
}

TEST(SelectionDesktop, ProbePrintsTheReadAsJson) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    const QString text = QString::fromUtf8("Probe this שלום text");
    SelectionWindow window(text, 0, 15);  // "Probe this שלום"
    ASSERT_TRUE(window.waitReady());
    Desktop desktop;
    // The probe is given no process id, so the window has to be in front before the probe runs.
    ASSERT_TRUE(
        test::waitUntil([&] { return desktop.x->frontWindow().pid == window.pid(); }, 10000));
    QProcess probe;
    QJsonObject json;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            // Each try is a new run of the probe, whose output is parsed after it has exited.
            probe.start(ZETO_SELECTION_PROBE, QStringList{});
            if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
                return false;
            // Output that is not valid JSON gives an empty object, which has no route and so leads
            // to another try.
            json = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
            // An answer by another route counts as "not yet", since the word boxes checked below
            // are expected from accessibility.
            return json.value("route") == "accessibility";
        },
        20000));
    EXPECT_EQ(json.value("text").toString(), text.left(15));
    const QJsonArray words = json.value("words").toArray();
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[2].toObject().value("text").toString(), QString::fromUtf8("שלום"));
    // "Probe " takes 6 units and "this " 5, so the third word starts at 11 and has 4 letters.
    EXPECT_EQ(words[2].toObject().value("range").toArray(), (QJsonArray{11, 4}));
    EXPECT_EQ(words[0].toObject().value("box").toArray().size(), 4);
}

// The accessibility reader finds nothing and PRIMARY holds text, so the capture has to stop there
// and leave the copy fallback alone. The selection is real, while the keys are a fake that counts.
TEST(SelectionDesktop, PrimaryIsReadWithoutAKeystroke) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    Desktop desktop;
    QProcess owner;
    // With `-quiet` xclip stays in the foreground, so this process is the owner of the selection
    // and killing it at the end gives the selection up.
    owner.start("xclip", {"-quiet", "-selection", "primary"});
    ASSERT_TRUE(owner.waitForStarted(5000));
    const QString text = QString::fromUtf8("שלום from PRIMARY");
    owner.write(text.toUtf8());
    // xclip reads its input to the end before it offers the text, so the channel has to be closed.
    owner.closeWriteChannel();
    // Until xclip owns it, PRIMARY can still hold an earlier test's text.
    ASSERT_TRUE(test::waitUntil([&] { return desktop.x->primaryText() == text; }, 10000));

    auto keys = std::make_shared<x11::FakeKeySynthesizer>();
    CopySelectionFallback copy(desktop.x, keys, desktop.x);
    // No application answers with a selection: the reader asks an empty process id set.
    auto reader = std::make_shared<AccessibilitySelectionReader>(
        desktop.bus, [] { return qint64(0x7fffffff); }, [&] { return desktop.layout(); });
    SelectionCapture capture(reader, desktop.x, &copy);
    std::optional<CapturedSelection> result;
    // Tells "answered with nothing" from "not answered yet", as `result` is empty in both cases.
    bool done = false;
    capture.read([&](std::optional<CapturedSelection> r) {
        result = r;
        done = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 5000));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->source, SelectionSource::primary);
    EXPECT_EQ(result->selection.text, text);
    EXPECT_EQ(keys->copies, 0);
    owner.kill();
    owner.waitForFinished(5000);
}

TEST(SelectionDesktop, NoKeystrokeIntoATerminalWindow) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    Desktop desktop;
    // An ordinary test window that passes for a terminal through its resource name alone. In a
    // real terminal the usual copy keystroke, Ctrl+C, would interrupt the running program.
    SelectionWindow terminal("ls -la", 0, 6, "xterm");
    ASSERT_TRUE(terminal.waitReady());
    ASSERT_TRUE(
        test::waitUntil([&] { return desktop.x->frontWindow().pid == terminal.pid(); }, 10000));
    EXPECT_TRUE(x11::isTerminalEmulator(desktop.x->frontWindow()));

    auto keys = std::make_shared<x11::FakeKeySynthesizer>();
    CopySelectionFallback copy(desktop.x, keys, desktop.x);
    bool done = false;
    // Starts with a value, so that finding it empty below proves the callback delivered an empty
    // result.
    std::optional<QString> text = QString("unset");
    copy.copySelectionWithCommandC([&](std::optional<QString> t) {
        text = t;
        done = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 5000));
    EXPECT_FALSE(text);
    EXPECT_EQ(keys->copies, 0);
}

TEST(SelectionDesktop, CopyKeystrokeCopiesAndRestoresTheClipboard) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    Desktop desktop;
    // Something of ours on the clipboard first, to be put back afterwards.
    desktop.x->restore({{{"UTF8_STRING", "before"}}});
    SelectionWindow window("copy me please", 0, 7);
    ASSERT_TRUE(window.waitReady());
    EXPECT_EQ(test::copyFrom(desktop, window), QString("copy me"));
    // Read right after the callback has reported, so the old content has to be back by the time
    // the copied text is handed on.
    EXPECT_EQ(desktop.x->text(), QString("before"));
}

TEST(SelectionDesktop, AFrozenApplicationCostsABoundedWait) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    Desktop desktop;
    SelectionWindow window("frozen text here", 0, 6);
    ASSERT_TRUE(window.waitReady());
    const qint64 pid = window.pid();
    // A shorter time-out than the 800 that `Desktop` gives its own bus, which keeps the wait on
    // the frozen window short.
    auto bus = accessibility::makeDesktopAccessibilityBus(250);
    AccessibilitySelectionReader reader(
        bus, [pid] { return pid; }, [&] { return desktop.layout(); });
    // One read has to succeed first. Otherwise an empty result below could mean that the
    // application was not yet reachable, rather than frozen. SIGSTOP then leaves its connections
    // open, so calls to it go unanswered instead of being refused.
    ASSERT_TRUE(
        test::waitUntil([&] { return reader.readAccessibleSelection().text.has_value(); }, 15000));
    ::kill(pid_t(pid), SIGSTOP);
    QElapsedTimer t;
    t.start();
    const AccessibleSelection frozen = reader.readAccessibleSelection();
    // Taken before the process is continued, so it covers the frozen read alone.
    const qint64 ms = t.elapsed();
    ::kill(pid_t(pid), SIGCONT);
    // Absent words and an empty list both pass; the text is left unchecked.
    EXPECT_FALSE(frozen.words && !frozen.words->isEmpty());
    EXPECT_LT(ms, 8000);  // each call gives up after its time-out instead of the 17 s default
}

}  // namespace
