// The recorder over a store without a file, on a clock the test moves.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "history/ReadingHistoryRecorder.h"
#include "history/ReadingHistoryStore.h"

namespace zeto {
namespace {

// A whole second, so an entry started at T survives the JSON round trip unchanged.
const QDateTime T = QDateTime::fromSecsSinceEpoch(1790000000, Qt::UTC);

// Puts a recorder over a store with no file and hands it two callbacks that read keep and now at
// call time, so a test can change either midway. The callbacks capture this, so a Rig must stay
// where it was built, and recorder is declared last so that what it uses is constructed before it
// and destroyed after it.
struct Rig {
    ReadingHistoryStore store{std::nullopt, QTimeZone::systemTimeZone(), 0.5};
    QDateTime now = T;
    bool keep = true;
    ReadingHistoryRecorder recorder{store, [this] { return keep; }, [this] { return now; }};
    // Moves the clock without sleeping or telling the recorder, which notices the time at its next
    // call. Negative seconds turn the clock back.
    void wait(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }
    void begin(ReadingHistoryKind kind = ReadingHistoryKind::selection,
               std::optional<ReadingSourceApp> source = std::nullopt) {
        recorder.begin(kind, std::move(source), QStringLiteral("apple"));
    }
    // Call it once the read has ended: an active read is not yet among the store's entries.
    const ReadingHistoryEntry& only() const {
        EXPECT_EQ(store.entries().size(), 1);
        return store.entries().first();
    }
};

TEST(ReadingHistoryRecorder, PausesAndPreparationAreNotListeningTime) {
    Rig rig;
    rig.begin(ReadingHistoryKind::region);
    rig.wait(5);  // recognising: the clock has not started
    // Playback reported before any text does not start the clock; beginSection does, five seconds
    // after begin.
    rig.recorder.updatePlayback(true, false);
    rig.recorder.beginSection(QStringLiteral("one two three four"));
    rig.wait(2);
    rig.recorder.updatePlayback(true, true);
    rig.wait(10);
    rig.recorder.updatePlayback(true, false);
    rig.wait(3);
    rig.recorder.finish();
    // 2 s before the pause plus 3 s after it. The 5 s of recognising and the 10 s paused are left
    // out.
    EXPECT_DOUBLE_EQ(rig.only().duration, 5);
    EXPECT_EQ(rig.only().startedAt, T.addSecs(5));  // when the text began, not the read
}

TEST(ReadingHistoryRecorder, WordsHeardFollowHowFarSpeechCame) {
    struct Case {
        const char* name;
        std::optional<TextRange> spoken;
        double listened;
        qint64 heard;
    };
    // Ranges are offset and length in the text. "bravo" is at 6 to 10, so {6, 5} ends after two
    // words; {12, 3} ends inside "charlie", which then counts as the third. With no range
    // reported, listening time decides: from one second on all five words count, below that none.
    const Case cases[] = {
        {"stopped after the second word", TextRange{6, 5}, 2, 2},
        {"a range ending inside a word counts it", TextRange{12, 3}, 2, 3},
        {"a range past the end counts the whole text", TextRange{40, 9}, 2, 5},
        {"no word reported, a second of listening", std::nullopt, 1.0, 5},
        {"no word reported, under a second", std::nullopt, 0.9, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.begin();
        rig.recorder.beginSection(QStringLiteral("alpha bravo charlie delta echo"));
        if (c.spoken)
            rig.recorder.noteSpokenRange(*c.spoken);
        rig.wait(c.listened);
        // Playback that is neither active nor paused ends the read just as finish does.
        rig.recorder.updatePlayback(false, false);
        EXPECT_EQ(rig.only().wordsHeard, c.heard) << c.name;
        EXPECT_EQ(rig.only().wordCount, 5) << c.name;
    }
}

TEST(ReadingHistoryRecorder, ContinuousDocumentCountsEarlierSectionsAsHeard) {
    // Starting the second section settles the first one's two words as heard. The last section
    // falls under the one-second rule: 1.0 s adds its three words for 5, while 0.5 s adds none and
    // leaves 2.
    for (const auto& [listened, heard] : {std::pair{1.0, qint64(5)}, std::pair{0.5, qint64(2)}}) {
        Rig rig;
        const QUuid book = QUuid::createUuid();
        rig.recorder.begin(ReadingHistoryKind::document, std::nullopt, QStringLiteral("cloudBest"),
                           QStringLiteral("Book"), book);
        rig.recorder.beginSection(QStringLiteral("section one"));
        rig.recorder.beginSection(QStringLiteral("section two words"));
        rig.wait(listened);
        rig.recorder.finish();
        const ReadingHistoryEntry& e = rig.only();
        EXPECT_EQ(e.wordsHeard, heard) << listened;
        // 11 + 17 characters: the lengths of the sections are added with no separator between
        // them.
        EXPECT_EQ(e.characterCount, 28);
        EXPECT_EQ(e.kind, ReadingHistoryKind::document);
        EXPECT_TRUE(e.rereadText.isEmpty());
        EXPECT_FALSE(e.sourceAppName);
        EXPECT_EQ(e.documentTitle, QStringLiteral("Book"));
        EXPECT_EQ(e.libraryEntryID, book);
        EXPECT_EQ(e.engine, QStringLiteral("cloudBest"));
        EXPECT_EQ(e.snippet, QStringLiteral("section one"));
    }
}

// A document keeps its opening paragraphs, one a line, for its preview; a one-paragraph
// opening is its snippet already.
TEST(ReadingHistoryRecorder, ADocumentKeepsItsOpeningParagraphsForItsPreview) {
    const QString opening = QStringLiteral(u"מדריך קצר\nזטו מקריא בקול.\nZetoReader reads aloud.");
    for (const QString& text : {opening, QStringLiteral("one paragraph only")}) {
        Rig rig;
        rig.recorder.begin(ReadingHistoryKind::document, std::nullopt, QStringLiteral("cloudBest"),
                           QStringLiteral("Guide"), QUuid::createUuid());
        rig.recorder.beginSection(text);
        rig.wait(1);
        rig.recorder.finish();
        const ReadingHistoryEntry& e = rig.only();
        EXPECT_TRUE(e.rereadText.isEmpty());
        if (text == opening)
            EXPECT_EQ(e.documentOpening, opening);
        else
            EXPECT_FALSE(e.documentOpening);
        const auto back =
            ReadingHistoryEntry::fromJson(QJsonDocument::fromJson(e.toJson()).object());
        ASSERT_TRUE(back);
        // Holds without adjusting startedAt because the clock starts on a whole second; it also
        // shows that the line breaks in documentOpening survive.
        EXPECT_EQ(*back, e);
    }
}

TEST(ReadingHistoryRecorder, AReadThatNeverSpokeLeavesNoTrace) {
    Rig rig;
    rig.begin(ReadingHistoryKind::screen);
    // A spoken range with no section begun has no text to refer to and must not make the read
    // count as spoken.
    rig.recorder.noteSpokenRange({0, 4});
    rig.recorder.updatePlayback(true, false);
    rig.wait(3);
    rig.recorder.finish();
    EXPECT_TRUE(rig.store.entries().isEmpty());
    EXPECT_TRUE(rig.store.days().isEmpty());
    EXPECT_FALSE(rig.recorder.active());
}

TEST(ReadingHistoryRecorder, AStateChangeBeforeTheFirstTextDoesNotDropTheRead) {
    // A capture read: the session reports its states while it recognises, before any text.
    Rig rig;
    const ReadingSourceApp source{QStringLiteral("Document Viewer"),
                                  QStringLiteral("org.gnome.Evince")};
    rig.begin(ReadingHistoryKind::region, source);
    // The same call ends the read a few lines below; before the first text it has to be ignored,
    // or the beginSection that follows would have no read to join.
    rig.recorder.updatePlayback(false, false);
    rig.recorder.beginSection(QStringLiteral("recognised words"));
    rig.wait(2);
    rig.recorder.updatePlayback(false, false);
    EXPECT_EQ(rig.only().kind, ReadingHistoryKind::region);
    EXPECT_EQ(rig.only().sourceAppName, source.name);
    EXPECT_EQ(rig.only().sourceBundleID, source.bundleID);
}

TEST(ReadingHistoryRecorder, AReplacedReadIsRecordedBeforeTheNextBegins) {
    Rig rig;
    rig.begin();
    rig.recorder.beginSection(QStringLiteral("one two three four five"));
    rig.recorder.noteSpokenRange({4, 3});
    rig.wait(2);
    rig.begin(ReadingHistoryKind::screen);
    // {4, 3} is "two", so two words were heard. The 2 s of listening would have given all five,
    // which shows that a reported range wins over the time rule.
    EXPECT_EQ(rig.only().wordsHeard, 2);
    EXPECT_DOUBLE_EQ(rig.only().duration, 2);
    EXPECT_EQ(rig.recorder.active()->kind, ReadingHistoryKind::screen);
    // The new read starts empty: the replaced read's text must not carry over.
    EXPECT_FALSE(rig.recorder.active()->firstText);
}

TEST(ReadingHistoryRecorder, SelectionKeepsACutRereadTextAndSnippet) {
    Rig rig;
    QStringList words(1000, QStringLiteral("abcd"));
    // 1000 words of 4 letters and 999 spaces make 4999, plus the line break and two spaces in
    // front.
    const QString text = QStringLiteral("\n  ") + words.join(QLatin1Char(' '));  // 5002 characters
    rig.begin(ReadingHistoryKind::selection,
              ReadingSourceApp{QStringLiteral("Firefox"), std::nullopt});
    rig.recorder.beginSection(text);
    rig.recorder.finish();
    const ReadingHistoryEntry& e = rig.only();
    // Leading white space goes before the cut. The next 4000 characters are 800 words, each with a
    // space after it, so the text must also lose that last space to end in "abcd".
    EXPECT_LE(e.rereadText.size(), 4000);
    EXPECT_TRUE(e.rereadText.startsWith(QStringLiteral("abcd abcd")));
    EXPECT_TRUE(e.rereadText.endsWith(QStringLiteral("abcd")));
    EXPECT_TRUE(e.snippet.endsWith(QChar(0x2026)));
    // At most 300 characters of text plus the ellipsis.
    EXPECT_LE(e.snippet.size(), 301);
    // The count is of the text as given, all 5002 characters, not of the trimmed or cut copies.
    EXPECT_EQ(e.characterCount, text.size());
    EXPECT_EQ(e.sourceAppName, QStringLiteral("Firefox"));
    EXPECT_FALSE(e.sourceBundleID);
}

TEST(ReadingHistoryRecorder, WithHistoryOffOnlyTheDayGrows) {
    Rig rig;
    // Turns off the keeping of entries; the totals of the day are still added up, and they hold no
    // text.
    rig.keep = false;
    rig.begin(ReadingHistoryKind::screen);
    rig.recorder.beginSection(QString::fromUtf8("אחת שתיים שלוש"));
    rig.wait(4);
    rig.recorder.finish();
    EXPECT_TRUE(rig.store.entries().isEmpty());
    // Stops the test here if there is no day, since the lines below index the first one.
    ASSERT_EQ(rig.store.days().size(), 1);
    EXPECT_EQ(rig.store.days()[0].readings, 1);
    EXPECT_EQ(rig.store.days()[0].pages, 1);
    EXPECT_EQ(rig.store.days()[0].words, 3);
    EXPECT_DOUBLE_EQ(rig.store.days()[0].seconds, 4);
}

TEST(ReadingHistoryRecorder, AClockGoingBackwardsGivesNoNegativeTime) {
    Rig rig;
    rig.begin();
    rig.recorder.beginSection(QStringLiteral("word"));
    rig.wait(-30);
    rig.recorder.finish();
    // The 30 s step back is held at zero, and the read is still recorded.
    EXPECT_EQ(rig.only().duration, 0);
}

}  // namespace
}  // namespace zeto
