// Text of any length, from outside, reaches the screen and the voice cut to a length that lays out
// in a bounded time: a selection of one endless word (a base64 blob, minified code), a file name
// handed over for the opening toast, a document's title. One table of lengths, 10^4 to 10^7.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextDocument>

#include "foundation/Format.h"
#include "highlight/ReadingTextView.h"
#include "library/import/ImportedDocument.h"
#include "platform/accessibility/fake/FakeAccessibilityBus.h"
#include "platform/x11/fake/FakeClipboard.h"
#include "platform/x11/fake/FakeFrontApplication.h"
#include "platform/x11/fake/FakeKeySynthesizer.h"
#include "player/StatusHUD.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/CopySelectionFallback.h"
#include "reading/SelectionCapture.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// A generous bound for a loaded machine and a sanitized build: the faults took seconds to
// minutes at a million letters, and a well-behaved layout takes a small part of this.
constexpr qint64 kBoundMs = 3000;

const qsizetype kLengths[] = {10'000, 100'000, 1'000'000, 10'000'000};

// What a selection read hands on: the selection cut as reading takes it.
QString selectedAsRead(const QString& primary) {
    auto bus = std::make_shared<accessibility::FakeAccessibilityBus>();
    auto clipboard = std::make_shared<x11::FakeClipboard>();
    clipboard->primary = primary;
    auto keys = std::make_shared<x11::FakeKeySynthesizer>();
    auto front = std::make_shared<x11::FakeFrontApplication>();
    CopySelectionFallback copy(clipboard, keys, front);
    auto reader = std::make_shared<AccessibilitySelectionReader>(
        bus, [] { return qint64(1); },
        [] { return screen::ScreenLayout({QRectF(0, 0, 800, 600)}, 0); });
    SelectionCapture capture(reader, clipboard, &copy);
    std::optional<QString> text;
    capture.read([&](std::optional<CapturedSelection> captured) {
        text = captured ? captured->selection.text : std::nullopt;
    });
    test::waitUntil([&] { return text.has_value(); }, 10000);
    return text.value_or(QString());
}

TEST(EndlessText, OneEndlessWordIsReadAndShownInABoundedTime) {
    for (const qsizetype length : kLengths) {
        SCOPED_TRACE(length);
        const QString word(length, QLatin1Char('x'));
        QElapsedTimer clock;
        clock.start();
        const QString read = selectedAsRead(word);
        ASSERT_FALSE(read.isEmpty());
        EXPECT_LE(read.size(), SelectionCapture::kTextCap);
        ReadingTextView pane;
        pane.resize(600, 400);
        pane.setText(AttributedText(read));
        pane.show();
        // The whole text laid out, as the pane's scroll bar needs it.
        pane.document()->setTextWidth(560);
        const QSizeF size = pane.document()->documentLayout()->documentSize();
        EXPECT_LT(clock.elapsed(), kBoundMs);
        EXPECT_GT(size.height(), 0);
        // Cut, not rewritten: every offset of the spoken text stands where it was.
        EXPECT_EQ(pane.text(), read);
    }
}

TEST(EndlessText, AToastOfAnEndlessNameIsLaidOutInABoundedTime) {
    for (const qsizetype length : kLengths) {
        SCOPED_TRACE(length);
        const QString name = QStringLiteral("Opening ") + QString(length, QLatin1Char('a')) +
                             QStringLiteral(".pdf…");
        StatusHUD toast;
        QElapsedTimer clock;
        clock.start();
        toast.present(name, ZRStatusKind::working);
        EXPECT_LT(clock.elapsed(), kBoundMs);
        EXPECT_LE(toast.model().message().size(), 401);
    }
}

TEST(EndlessText, ATitleIsCutAndCleaned) {
    for (const qsizetype length : kLengths) {
        SCOPED_TRACE(length);
        const ImportedDocument document(QString(length, QLatin1Char('t')), {QStringLiteral("x")});
        EXPECT_LE(document.title().size(), 501);
    }
    struct Case {
        const char* name;
        QString title;
        QString cleaned;
    };
    const Case cases[] = {
        {"an override that turns the name around", QStringLiteral(u"Invoice \u202Efdp.exe\u202C"),
         QStringLiteral("Invoice fdp.exe")},
        {"isolates and embeddings", QStringLiteral(u"\u2067שלום\u2069 \u202Aa\u202C"),
         QStringLiteral(u"שלום a")},
        {"line feeds, bells and tabs", QStringLiteral("First line\nSecond\a\tline"),
         QStringLiteral("First line Second line")},
        {"an ordinary Hebrew title", QStringLiteral(u"ספר דו-לשוני"),
         QStringLiteral(u"ספר דו-לשוני")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportedDocument(c.title, {QStringLiteral("x")}).title(), c.cleaned);
    }
}

TEST(EndlessText, AShortenedNameKeepsWholeLettersAndSaysItWasCut) {
    EXPECT_EQ(shortened(QStringLiteral("short"), 80), QStringLiteral("short"));
    EXPECT_EQ(shortened(QString(100, QLatin1Char('a')), 10),
              QString(10, QLatin1Char('a')) + QChar(0x2026));
    // A letter with its marks is one: never cut between them.
    const QString marked = QStringLiteral(u"e\u0301");
    EXPECT_EQ(shortened(marked.repeated(20), 3), marked.repeated(3) + QChar(0x2026));
}

}  // namespace
