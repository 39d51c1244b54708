/*
 * Checks two sources of short sounds on an output that needs no sound device: the looping silence
 * of the warm-up, and the voice samples read from disk. The sample tests build a small resource
 * folder in a temporary directory and make it the current one, since samples are looked up from
 * there.
 */
#include "speech/AudioWarmup.h"
#include "speech/VoiceSamplePlayer.h"

#include "support/ScopedLogSink.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zeto {
namespace {

TEST(AudioWarmup, TheSilentSoundIsAQuarterSecondWaveAndItsPlayerLoops) {
    const QByteArray& sound = AudioWarmup::silentSound();
    // The data chunk starts at byte 36 and its id and size take 8 bytes, so 44 bytes of header
    // leave 22050 for the quarter second.
    EXPECT_EQ(sound.size(), 22094);
    EXPECT_TRUE(sound.startsWith("RIFF"));
    EXPECT_EQ(sound.mid(36, 4), QByteArray("data"));

    AudioWarmup warmup(AudioOutputKind::clockedNull);
    AudioFilePlayer* player = warmup.player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(warmup.player(), player);
    EXPECT_EQ(player->numberOfLoops, -1);
    EXPECT_NEAR(player->duration(), 0.25, 1e-9);
    // The 0.7 s wait below spans nearly three passes of 0.25 s, so a player that did not loop
    // would have stopped by then.
    ASSERT_TRUE(player->play());
    // Looping: still playing well after one pass of the sound.
    EXPECT_FALSE(test::waitUntil([&] { return !player->isPlaying(); }, 700));
    player->pause();
    EXPECT_FALSE(player->isPlaying());
}

class VoiceSamples : public testing::Test {
protected:
    QTemporaryDir root;
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow, before the temporary directory is removed.
    QString previous = QDir::currentPath();
    void SetUp() override {
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("Resources/VoiceSamples")));
        const QString folder = root.path() + QStringLiteral("/Resources/VoiceSamples/");
        ASSERT_TRUE(
            QFile::copy(test::fixture(QStringLiteral("speech-24k-mono.mp3")), folder + "noa.mp3"));
        QFile corrupt(folder + QStringLiteral("broken.mp3"));
        ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
        corrupt.write("this is not audio");
        corrupt.close();
        QDir::setCurrent(root.path());
    }
    void TearDown() override { QDir::setCurrent(previous); }
};

TEST_F(VoiceSamples, SamplesAreFoundInTheWorkingTreeAndPlayAtTheCloudFactor) {
    ASSERT_TRUE(voiceSamplesFolder().has_value());
    EXPECT_TRUE(voiceSampleURL(QStringLiteral("noa")).has_value());
    EXPECT_FALSE(voiceSampleURL(QStringLiteral("missing")).has_value());
    // This path leads to the existing noa.mp3, so the empty result shows that the name is refused,
    // not that the file is missing.
    EXPECT_FALSE(voiceSampleURL(QStringLiteral("../VoiceSamples/noa")).has_value());

    VoiceSamplePlayer samples(AudioOutputKind::clockedNull);
    // The factors fit twice the rate held between 1 and 2: 0.5 gives 1, 2.0 would give 4 and stays
    // at 2, and 0 is raised to 1.
    const std::pair<float, float> rates[] = {
        {1.0f, 2.0f}, {2.0f, 2.0f}, {0.0f, 1.0f}, {0.5f, 1.0f}};
    for (const auto& [rate, factor] : rates) {
        ASSERT_TRUE(samples.play(QStringLiteral("noa"), rate));
        EXPECT_FLOAT_EQ(samples.player()->rate(), factor) << rate;
    }
    AudioFilePlayer* playing = samples.player();
    // A missing sample must leave the current player in place and playing.
    EXPECT_FALSE(samples.play(QStringLiteral("missing"), 0.5f));
    EXPECT_EQ(samples.player(), playing);
    EXPECT_TRUE(playing->isPlaying());
    samples.stop();
    EXPECT_EQ(samples.player(), nullptr);
}

TEST_F(VoiceSamples, ACorruptSampleLogsOnceAndLeavesNoPlayer) {
    test::ScopedLogSink log;
    VoiceSamplePlayer samples(AudioOutputKind::clockedNull);
    EXPECT_FALSE(samples.play(QStringLiteral("broken"), 0.5f));
    log.release();
    EXPECT_EQ(log.count(QStringLiteral("Voice sample failed to load: broken.mp3")), 1);
    EXPECT_EQ(samples.player(), nullptr);
}

}  // namespace
}  // namespace zeto
