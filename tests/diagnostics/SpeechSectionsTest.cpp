/*
 * Runs the spoken-text and streaming-speech self-test sections and compares their captured output
 * with the expected lines. Exact line counts are among the checks, so adding or removing a printed
 * case means changing the numbers here. The MP3 checks share one fixture, read once and given
 * first to the decoder and then to the player.
 */
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "diagnostics/StreamingSpeechSelfTest.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

namespace zeto {
namespace {

TEST(SpeechSections, QuoteNeutralizationPassesAndPrintsEachCase) {
    ScopedOutputCapture output;
    EXPECT_TRUE(runQuoteNeutralizationSection());
    // The banner starts with an empty line.
    ASSERT_EQ(output.lines().size(), 6);
    EXPECT_EQ(output.lines()[1],
              QStringLiteral("── Spoken-text quote neutralization ") + QString(19, QChar(0x2500)));
    EXPECT_EQ(output.lines()[2],
              QStringLiteral(
                  "  [ok] acronym gershayim (straight): \"דו\"ח על ארה\"ב\" → \"דו ח על ארה ב\""));
    EXPECT_EQ(
        output.lines()[5],
        QStringLiteral("  [ok] no quotes → unchanged: \"שלום עולם 123\" → \"שלום עולם 123\""));
}

TEST(SpeechSections, SpeedReadoutsPassWithTheExpectedSummary) {
    ScopedOutputCapture output;
    EXPECT_TRUE(runSpeedReadoutsSection()) << output.text().toStdString();
    EXPECT_FALSE(output.text().contains(QStringLiteral("FAIL")));
    EXPECT_TRUE(output.lines().contains(QStringLiteral("  [ok] cloudBest: default rate reads 1×")));
    // The apple readout is not linear in the rate: 0.5 reads 1×, while 0.75 already reads 2.5×.
    EXPECT_EQ(
        output.lines().last(),
        QStringLiteral(
            "    apple at rate 0, 0.25, 0.5, 0.75, 1: 0.5×, 0.75×, 1×, 2.5×, 3.9×; cloud at the "
            "slider minimum: 1×"));
}

TEST(SpeechSections, Mp3DecodingAndStreamingPlayerChecksPass) {
    QFile file(test::fixture(QStringLiteral("speech-24k-mono.mp3")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sample = file.readAll();
    ScopedOutputCapture output;
    EXPECT_TRUE(StreamingSpeechSelfTest::checkMP3Decoding(sample)) << output.text().toStdString();
    EXPECT_TRUE(StreamingSpeechSelfTest::checkPlayer(sample)) << output.text().toStdString();
    // Both checks print into the same capture, so 7 is their combined count. It is taken before
    // the rejected input below, whose output would otherwise be counted too.
    EXPECT_EQ(output.lines().size(), 7) << output.text().toStdString();
    EXPECT_FALSE(StreamingSpeechSelfTest::checkMP3Decoding("not mp3 either"));
}

}  // namespace
}  // namespace zeto
