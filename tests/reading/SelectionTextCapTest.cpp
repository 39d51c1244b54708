/*
 * Checks the length limit on selected text for each of the three sources, with one parameterised
 * test. A case puts its text into one source only, runs a SelectionCapture read with a recording
 * log sink installed, and compares the length of the result and the number of log lines about a
 * cut.
 */
#include <gtest/gtest.h>

#include "platform/accessibility/fake/FakeAccessibilityBus.h"
#include "platform/log/LogSink.h"
#include "platform/log/fake/RecordingLogSink.h"
#include "platform/x11/fake/FakeClipboard.h"
#include "platform/x11/fake/FakeFrontApplication.h"
#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "reading/SelectionCapture.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

constexpr qsizetype kCap = SelectionCapture::kTextCap;

struct CapCase {
    const char* name;
    SelectionSource source;
    QString text;
    qsizetype expectedLength;
};

// GoogleTest finds this by its name and prints the case name in messages, instead of the raw bytes
// of the struct.
void PrintTo(const CapCase& c, std::ostream* os) {
    *os << c.name;
}

// Repeats "word " and cuts at the exact length, which may fall inside a word: a length of 7 gives
// "word wo".
QString words(qsizetype length) {
    QString out;
    out.reserve(length);
    while (out.size() < length) out += QStringLiteral("word ");
    out.truncate(length);
    return out;
}

class SelectionTextCap : public testing::TestWithParam<CapCase> {};

// However large the selection, reading gets at most the cap, cut at a word's end where one is
// near, and the log says so.
TEST_P(SelectionTextCap, HoldsForEverySource) {
    const CapCase& c = GetParam();
    auto bus = std::make_shared<accessibility::FakeAccessibilityBus>();
    auto clipboard = std::make_shared<x11::FakeClipboard>();
    auto keys = std::make_shared<x11::FakeKeySynthesizer>();
    auto front = std::make_shared<x11::FakeFrontApplication>();
    front->window.window = 5;
    front->window.wmClass = QStringLiteral("Gedit");
    // Only the source under test gets text. The sources tried before it stay empty, so the read
    // has to reach the one the case names.
    switch (c.source) {
        case SelectionSource::accessibility: {
            auto element = std::make_shared<accessibility::FakeElement>();
            element->text = c.text;
            element->selection = accessibility::CharRange{0, c.text.size()};
            bus->focused = element;
            break;
        }
        case SelectionSource::primary:
            clipboard->primary = c.text;
            break;
        case SelectionSource::copy:
            keys->onCopy = [&] { clipboard->copy(c.text); };
            break;
    }
    auto reader = std::make_shared<AccessibilitySelectionReader>(
        bus, [] { return qint64(1); },
        [] { return screen::ScreenLayout({QRectF(0, 0, 800, 600)}, 0); });
    CopySelectionFallback copy(clipboard, keys, front);
    SelectionCapture capture(reader, clipboard, &copy);
    RecordingLogSink sink;
    installLogSink(&sink);
    std::optional<CapturedSelection> result;
    bool done = false;
    capture.read([&](std::optional<CapturedSelection> r) {
        result = std::move(r);
        done = true;
    });
    test::waitUntil([&] { return done; }, 5000);
    // Takes the sink out before the assertions. A failed ASSERT returns from the test at once, and
    // the log would be left with a pointer to a destroyed local.
    installLogSink(nullptr);
    // Also catches a wait that ran out, whose return value is not looked at above.
    ASSERT_TRUE(result && result->selection.text);
    EXPECT_EQ(result->source, c.source);
    EXPECT_EQ(result->selection.text->size(), c.expectedLength);
    // The cut may only drop the end; what is left has to be the unchanged beginning of the
    // selection.
    EXPECT_TRUE(c.text.startsWith(*result->selection.text));
    // One log line when the text was shortened, none when it fitted, as with the text of exactly
    // kCap characters.
    EXPECT_EQ(sink.count(QStringLiteral("text cut to")), c.expectedLength < c.text.size() ? 1 : 0);
}

// With a cap of 10, "word word word " has white space at 4, 9 and 14; the cut falls at 9 and
// leaves "word word", one short of the cap. Text that fits keeps its trailing space, and a single
// long word has no white space to cut at, so it gets the full cap. The case names become part of
// the test names, so they must be distinct and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Sources, SelectionTextCap,
    testing::Values(
        CapCase{"accessibilityWithinTheCap", SelectionSource::accessibility, words(kCap), kCap},
        // "word " repeats: the last white space at or before the cap is at a multiple of 5, less 1.
        CapCase{"accessibilityOverTheCap", SelectionSource::accessibility, words(2 * kCap),
                kCap - 1},
        CapCase{"primaryOverTheCap", SelectionSource::primary, words(kCap + 3), kCap - 1},
        CapCase{"copyOverTheCap", SelectionSource::copy, words(kCap + 100), kCap - 1},
        CapCase{"oneLongWordIsCutAtTheCap", SelectionSource::primary,
                QString(kCap + 10, QLatin1Char('x')), kCap}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
