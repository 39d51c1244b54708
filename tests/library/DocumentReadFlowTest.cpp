/*
 * Drives reads of a three-section book through the flow and checks both what the listener is told
 * and what the library keeps. A read runs from begin, through sectionStarted and progressed as it
 * moves on, to finished or end. The flow writes to the store it was built on, so the tests look
 * for the reading place there, and once in a second store loaded from the same file. A request
 * counts sections from 0, while sectionStarted counts them from 1.
 */
#include "library/DocumentReadFlow.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "library/LibraryStore.h"
#include "library/import/ImportedDocument.h"
#include "support/InterfaceLanguage.h"

namespace zeto {
namespace {

// The flow over a library file of its own holding one three-section book.
class DocumentReadFlowTest : public ::testing::Test {
protected:
    // The order matters: the store needs the folder, the book's id comes from the store, and the
    // flow refers to the store for as long as it lives.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        store = std::make_unique<LibraryStore>(folder.filePath(QStringLiteral("library.json")));
        book = store->recordOpen(ImportedDocument(QStringLiteral("Three Parts"), sections),
                                 QStringLiteral("/books/three.pdf"), {});
        flow = std::make_unique<DocumentReadFlow>(*store);
    }

    // Only the starting section and the changed mark vary between tests. The id is the one
    // recordOpen gave, so progress lands on the entry made in SetUp.
    DocumentReadRequest request(int section = 0, bool changed = false) const {
        return {QStringLiteral("Three Parts"), sections, book.id, section, 0, changed, true};
    }

    test::InterfaceLanguage english{AppLanguage::english};
    // Members are destroyed in reverse order, so the flow goes before the store it refers to, and
    // the folder is removed last.
    QTemporaryDir folder;
    const QStringList sections{QStringLiteral("One."), QStringLiteral("Two."),
                               QStringLiteral("Three.")};
    std::unique_ptr<LibraryStore> store;
    LibraryEntry book;
    std::unique_ptr<DocumentReadFlow> flow;
};

TEST_F(DocumentReadFlowTest, TheFirstSectionTellsWhereTheReadResumedAndEachLaterOneItsNumber) {
    struct Case {
        const char* what;
        int section;
        bool changed;
        QString first;
        double seconds;
    };
    for (const Case& row : {
             Case{"from the start", 0, false, QStringLiteral("section 1 of 3"), 2.0},
             Case{"resumed", 1, false, QStringLiteral("resuming at section 2 of 3"), 3.0},
             Case{"changed since", 1, true,
                  QStringLiteral("has changed since you last read it. Starting from the "
                                 "beginning."),
                  3.0},
         }) {
        SCOPED_TRACE(row.what);
        flow->begin(request(row.section, row.changed));
        // A changed document starts over at section 1 although the request asks for index 1.
        // Otherwise the index becomes a number by adding one: index 1 is told as section 2.
        const int first = row.changed ? 1 : row.section + 1;
        const std::optional<DocumentReadFlow::Notice> told =
            flow->sectionStarted(first, 3, QStringLiteral("Three Parts"));
        ASSERT_TRUE(told);
        EXPECT_TRUE(told->text.contains(row.first)) << told->text.toStdString();
        EXPECT_TRUE(told->text.contains(QStringLiteral("Three Parts")));
        EXPECT_EQ(told->seconds, row.seconds);
        // The second notice gives the plain number and lasts 2 seconds even after a 3-second
        // opening notice. In the resumed row this is section 3 of 3.
        const std::optional<DocumentReadFlow::Notice> next =
            flow->sectionStarted(first + 1, 3, QStringLiteral("Three Parts"));
        ASSERT_TRUE(next) << "the resume notice is told once";
        EXPECT_TRUE(next->text.contains(QStringLiteral("section %1 of 3").arg(first + 1)));
        EXPECT_EQ(next->seconds, 2.0);
        // Each row must be a read of its own, or the next one would not get an opening notice.
        flow->end();
    }
    flow->begin({QStringLiteral("Short"), {QStringLiteral("Only.")}, book.id, 0, 0, false, true});
    EXPECT_FALSE(flow->sectionStarted(1, 1, QStringLiteral("Short")))
        << "a one-section document is not numbered";
}

TEST_F(DocumentReadFlowTest, AContinuousReadCountsOnlyTheSectionsItMovedOnTo) {
    flow->begin(request());
    // 1 opens the read, the first 2 is an advance, the second 2 repeats it, and 3 is another
    // advance, which makes 2.
    for (int number : {1, 2, 2, 3}) flow->sectionStarted(number, 3, QStringLiteral("T"));
    EXPECT_EQ(flow->end(), 2) << "the same section spoken again is no advance";
    EXPECT_EQ(flow->end(), 0) << "the count starts afresh";
    // A new read that starts further back: the first section it speaks is not an advance either.
    flow->begin(request());
    // 3 opens the read, 1 lies behind it, and 2 follows 1, which makes 1. An advance is measured
    // from the section spoken just before, not from the furthest one reached.
    for (int number : {3, 1, 2}) flow->sectionStarted(number, 3, QStringLiteral("T"));
    EXPECT_EQ(flow->end(), 1);
}

TEST_F(DocumentReadFlowTest, ThePlaceReachedAndTheEndGoToTheReadsEntryOnly) {
    // The save count shows that calls outside a read do not write the library file, which the
    // false results alone would not prove.
    const int saves = store->saveCount();
    EXPECT_FALSE(flow->progressed(1, 4)) << "no document read is under way";
    EXPECT_FALSE(flow->finished());
    EXPECT_EQ(store->saveCount(), saves);

    flow->begin(request());
    EXPECT_EQ(flow->documentTitle(), QStringLiteral("Three Parts"));
    EXPECT_EQ(flow->entry(), book.id);
    ASSERT_TRUE(flow->progressed(2, 4));
    EXPECT_EQ(store->entry(book.id)->sectionIndex, 2);
    EXPECT_EQ(store->entry(book.id)->characterOffset, 4);
    // A second store reads the file from disk, so the place was written and not just held in
    // memory.
    EXPECT_EQ(LibraryStore(store->fileURL()).entry(book.id)->sectionIndex, 2) << "saved";
    ASSERT_TRUE(flow->finished());
    EXPECT_TRUE(store->entry(book.id)->isFinished);
    // Finishing also takes the place back to the first section, so it does not stay at the 2 saved
    // above.
    EXPECT_EQ(store->entry(book.id)->sectionIndex, 0);

    // Another read begins: the title goes, the entry stays for the place of the read it ended.
    flow->forgetDocument();
    EXPECT_FALSE(flow->documentTitle());
    EXPECT_EQ(flow->entry(), book.id);
}

}  // namespace
}  // namespace zeto
