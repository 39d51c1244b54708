/*
 * Checks how text is cut into chunks of limited length and split into runs by script, sentence and
 * voice settings. The functions are called directly, with no audio or network, and share no state
 * between tests. Expected values are mostly whole structs, so text, voice, script and source
 * position are compared together. Positions are UTF-16 offsets into the text passed in, except in
 * sentence runs, which each start at 0.
 */
#include <gtest/gtest.h>

#include "speech/SpeechRunBuilders.h"
#include "speech/SpeechTextChunking.h"

using namespace zeto;

TEST(SpeechTextChunking, ChunksKeepTheirSourceRanges) {
    // Adding "123" to the first 19 characters would make 23, over the limit of 20, so a new chunk
    // starts. The second chunk is exactly 20 long and still fits. The spaces at 19 and 40 belong
    // to no chunk, hence the starts at 20 and 41.
    const QString text = QStringLiteral("Reading test number 123 בדיקת קריאה מספר 456 done");
    const QList<ProxyTTSChunk> chunks = makeChunks(text, 20);
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0], (ProxyTTSChunk{"Reading test number", {0, 19}}));
    EXPECT_EQ(chunks[1], (ProxyTTSChunk{QStringLiteral("123 בדיקת קריאה מספר"), {20, 20}}));
    EXPECT_EQ(chunks[2], (ProxyTTSChunk{"456 done", {41, 8}}));

    QStringList texts;
    // A word longer than the limit is cut at the limit. Its last piece, "kl", shares a chunk with
    // "xy" because together with the space they make exactly 5.
    for (const ProxyTTSChunk& c : makeChunks("abcdefghijkl xy", 5)) texts << c.text;
    EXPECT_EQ(texts, (QStringList{"abcde", "fghij", "kl xy"}));

    // Each gap becomes a single space in the chunk's text while the range still spans the source:
    // 13 characters to speak, 15 covered.
    const QList<ProxyTTSChunk> spaced = makeChunks("one  two\n\nthree", 100);
    ASSERT_EQ(spaced.size(), 1);
    EXPECT_EQ(spaced[0], (ProxyTTSChunk{"one two three", {0, 15}}));
    EXPECT_TRUE(makeChunks(" \t\n ", 10).isEmpty());
    EXPECT_EQ(splitWordsWithRanges("a\r\nb").size(), 1);
    // Limits count characters: a pointed letter is one.
    EXPECT_EQ(makeChunks(QStringLiteral("שָׁלוֹם"), 5).size(), 1);
}

TEST(SpeechRunBuilders, SplitByScriptKeepsOffsetsAndNeutralsJoinTheRunBefore) {
    const QList<SpeechRun> runs = splitByScript(QStringLiteral("Hello world. שלום עולם."),
                                                QStringLiteral("he"), QStringLiteral("en"));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0], (SpeechRun{"Hello world. ", VoiceID{"en"}, 0, TextScript::latin}));
    EXPECT_EQ(runs[1],
              (SpeechRun{QStringLiteral("שלום עולם."), VoiceID{"he"}, 13, TextScript::hebrew}));
    // Leading digits have no run before them to join, so they take the script of the letters that
    // follow.
    const QList<SpeechRun> digits = splitByScript("123 abc", "he", "en");
    ASSERT_EQ(digits.size(), 1);
    EXPECT_EQ(digits[0].script, TextScript::latin);
    // With no letters to decide the script there is still one run, and it gets the second voice
    // argument, here absent.
    const QList<SpeechRun> neutral = splitByScript("12, 3!", "he", std::nullopt);
    ASSERT_EQ(neutral.size(), 1);
    EXPECT_EQ(neutral[0].voice, std::nullopt);
    // The emoji takes two UTF-16 units, so the Hebrew starts at 2 + 1 + 1 + 1 = 5, not at 4.
    const QList<SpeechRun> wide =
        splitByScript(QString::fromUcs4(U"\U0001F600 a שלום"), "he", "en");
    ASSERT_EQ(wide.size(), 2);
    EXPECT_EQ(wide[1].globalOffset, 5);
    EXPECT_TRUE(splitByScript("", "he", "en").isEmpty());
}

TEST(SpeechRunBuilders, SentenceAndSpeechRunsFollowTheVoiceSettings) {
    AppSettings bilingual;
    bilingual.bilingualEnabled = true;
    bilingual.hebrewVoiceID = "he-voice";
    bilingual.englishVoiceID = "en-voice";
    AppSettings single = bilingual;
    single.bilingualEnabled = false;
    single.singleVoiceID = "one-voice";
    AppSettings none;
    none.bilingualEnabled = false;
    const QString mixed = QStringLiteral("Hello world. שלום עולם.");

    // Per sentence, each starting again at 0.
    EXPECT_EQ(sentenceRuns(mixed, bilingual),
              (QList<SpeechRun>{
                  {"Hello world. ", VoiceID{"en-voice"}, 0, TextScript::latin},
                  {QStringLiteral("שלום עולם."), VoiceID{"he-voice"}, 0, TextScript::hebrew}}));
    EXPECT_EQ(sentenceRuns(mixed, single),
              (QList<SpeechRun>{
                  {"Hello world. ", VoiceID{"one-voice"}, 0, TextScript::neutral},
                  {QStringLiteral("שלום עולם."), VoiceID{"one-voice"}, 0, TextScript::neutral}}));
    // Blank sentences are dropped; a blank text is its own sentence.
    EXPECT_EQ(sentenceRuns("One.\n\n   Two.", single).size(), 2);
    EXPECT_EQ(sentenceRuns("  \n ", single),
              (QList<SpeechRun>{{"  \n ", VoiceID{"one-voice"}, 0, TextScript::neutral}}));

    // The whole text at once: split by script, or one run.
    EXPECT_EQ(speechRuns(mixed, bilingual), splitByScript(mixed, "he-voice", "en-voice"));
    EXPECT_EQ(speechRuns(mixed, single),
              (QList<SpeechRun>{{mixed, VoiceID{"one-voice"}, 0, TextScript::neutral}}));
    // With the single voice unset, this text falls back to the English voice even though bilingual
    // reading is off.
    single.singleVoiceID.reset();
    EXPECT_EQ(speechRuns(mixed, single).first().voice, VoiceID{"en-voice"});
    // With no voice chosen, an empty identifier, not an absent one.
    EXPECT_EQ(speechRuns(mixed, none).first().voice, VoiceID{QString()});
    EXPECT_EQ(sentenceRuns(" ", none).first().voice, VoiceID{QString()});
}
