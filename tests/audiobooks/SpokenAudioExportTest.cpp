/*
 * These tests export what a listener heard, a list of cloud recordings and on-device speech, into
 * one MP3 and then decode that file to measure it. The cloud pieces are cut from a real 2 s tone
 * at 24000 Hz made in SetUp, while the on-device pieces are spoken by the scripted synthesiser of
 * the base fixture. Lengths are compared with small margins, because stretching and MP3 encoding
 * both add a little. The failing cases also check which error is thrown, and TearDown checks that
 * no temporary audio remains.
 */
#include "audiobooks/SpokenAudioExport.h"

#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudioFixtures.h"
#include "audiobooks/MP3ChunkDecoder.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/ScriptedVoice.h"
#include "platform/paths/AppPaths.h"
#include "speech/CancellationError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace zeto {
namespace {

using SpeechAudioRenderer::RenderError;
using Piece = SpokenAudioLog::Piece;

// Starting at 0 with no end position decodes the whole recording.
PcmBufferPtr decodeAll(const QByteArray& mp3) {
    return decodeCloudPiece(mp3, 0, std::nullopt);
}

class SpokenAudioExport : public test::ScriptedVoice {
protected:
    void SetUp() override {
        // The base goes first here and last in TearDown, so the scripted environment is in place
        // for the whole life of this fixture.
        ScriptedVoice::SetUp();
        ASSERT_TRUE(folder.isValid());
        tone = test::lameTone(folder.path(), 24000, 2.0, 440);
        ASSERT_FALSE(tone.isEmpty());
        destination = folder.filePath(QStringLiteral("heard.mp3"));
    }
    void TearDown() override {
        EXPECT_EQ(test::leftoverAudioFiles(paths::temporaryFolder()), QStringList());
        // One test empties the encoder's search places, which are shared by the process; without
        // this reset, later tests would find no encoder.
        AudioEncoderLocator::searchPlaces() = AudioEncoderLocator::defaultSearchPlaces();
        ScriptedVoice::TearDown();
    }

    // Both positions are seconds in the recording at its normal speed, and `played` is where
    // listening stopped, not how long it lasted: 0.5 to 0.8 is 0.3 s of sound. Without it the
    // piece runs to the end.
    Piece cloud(float rate, double from, std::optional<double> played) const {
        return SpokenAudioLog::CloudPiece{tone, rate, from, played};
    }
    static Piece onDevice(const QString& text) {
        SpeechRun run;
        run.text = text;
        run.script = TextScript::latin;
        return SpokenAudioLog::OnDevicePiece{{run}, 0.5f};
    }
    // The audible length of the exported file.
    double heardSeconds(const QList<Piece>& pieces) {
        exportSpokenAudio(pieces, destination);
        const PcmBufferPtr audio = decodeAll(test::readFile(destination));
        return audio ? test::audibleSeconds(*audio) : -1;
    }
    // Returns the expected error for closer checks. Other exception types pass through and fail
    // the test, and an export that succeeds ends in the logic_error.
    template <typename Error>
    Error exportError(const QList<Piece>& pieces, const CancelFlag& cancel = CancelFlag(),
                      const AudioProgress& progress = {}) {
        try {
            exportSpokenAudio(pieces, destination, progress, cancel);
        } catch (const Error& error) {
            return error;
        }
        ADD_FAILURE() << "the export did not fail as expected";
        throw std::logic_error("no error");
    }

    QTemporaryDir folder;
    QByteArray tone;
    QString destination;
};

TEST_F(SpokenAudioExport, HeardCloudAudioAndOnDeviceSpeechBecomeOneFileAtTheirSpeeds) {
    QList<double> progress;
    exportSpokenAudio(
        {cloud(1.5f, 0.0, 0.5), cloud(2.0f, 0.5, 0.8), onDevice(QStringLiteral("Saved."))},
        destination, [&](double f) { progress.append(f); });
    // 0.5 s at 1.5×, 0.3 s at 2×, then 0.3 s of speech at 22050 Hz resampled to the cloud rate;
    // each stretcher's drained tail and the encoder's padding come on top.
    const double heard = 0.5 / 1.5 + 0.3 / 2.0 + 0.3;
    // The expected sound is 0.333 + 0.15 + 0.3 = 0.783 s, so the file may last up to 1.033 s.
    const double seconds = test::ffprobeSeconds(destination);
    EXPECT_GE(seconds, heard);
    EXPECT_LE(seconds, heard + 0.25);
    const PcmBufferPtr exported = decodeAll(test::readFile(destination));
    ASSERT_TRUE(exported);
    EXPECT_EQ(exported->format, (AudioFormat{24000, 1}));
    EXPECT_EQ(test::mp3valProblems(destination), QString());
    ASSERT_EQ(progress.size(), 4);
    // The three pieces share the first 0.9 of the progress evenly, giving 0.3, 0.6 and 0.9. The
    // final 1.0 comes as a fourth report.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(progress[i], 0.3 * (i + 1), 1e-9);
    EXPECT_DOUBLE_EQ(progress[3], 1.0);
}

TEST_F(SpokenAudioExport, FasterCloudAudioKeepsItsPitchAndTakesItsTime) {
    exportSpokenAudio({cloud(1.5f, 0.0, std::nullopt)}, destination);
    const PcmBufferPtr original = decodeAll(tone);
    const PcmBufferPtr exported = decodeAll(test::readFile(destination));
    ASSERT_TRUE(original && exported);
    // About 2 s at 1.5× becomes 1.33 s. The decoded original is the reference, so the encoder's
    // own effect on the tone cancels out.
    EXPECT_NEAR(test::audibleSeconds(*exported), test::audibleSeconds(*original) / 1.5, 0.05);
    EXPECT_LT(double(exported->frameLength()) / exported->format.sampleRate,
              test::audibleSeconds(*original) / 1.5 + 0.2);
    // Crossings per second follow the pitch and not the length. Playing the samples faster without
    // stretching would give a ratio of 1.5.
    EXPECT_NEAR(test::crossingsPerSecond(*exported) / test::crossingsPerSecond(*original), 1.0,
                0.02);
}

TEST_F(SpokenAudioExport, OnlyASpeedOffNormalByAHundredthIsStretched) {
    const double normal = heardSeconds({cloud(1.005f, 0.0, std::nullopt)});
    const double plain = heardSeconds({cloud(1.0f, 0.0, std::nullopt)});
    const double faster = heardSeconds({cloud(1.05f, 0.0, std::nullopt)});
    // At 1.005× the audio goes through untouched, so the lengths are equal and not merely close.
    EXPECT_DOUBLE_EQ(normal, plain);
    // At 1.05× the 2 s tone shrinks to 1.905 s, a difference of 0.095 s that the 0.02 tolerance
    // cannot hide.
    EXPECT_NEAR(plain - faster, 2.0 - 2.0 / 1.05, 0.02);
}

TEST_F(SpokenAudioExport, StretchesThatPlayedNothingWriteNothing) {
    // Four ways to play nothing: a stretch that ends where it starts, one that ends before it
    // starts, one that starts beyond the 2 s tone, and text with only a quote mark.
    EXPECT_EQ(exportError<RenderError>({cloud(1.0f, 1.0, 1.0), cloud(1.5f, 0.8, 0.7),
                                        cloud(1.0f, 30.0, std::nullopt),
                                        onDevice(QStringLiteral(" \u201D "))})
                  .kind(),
              RenderError::Kind::producedNoAudio);
    EXPECT_FALSE(QFile::exists(destination));
    // An empty list is a different error from pieces that turn out silent.
    EXPECT_EQ(exportError<RenderError>({}).kind(), RenderError::Kind::noSpeakableText);
}

TEST_F(SpokenAudioExport, ACancelledExportStopsBeforeThePieceAndLeavesNoFiles) {
    // Cancelled as the only piece begins to be voiced (a quit during a long read), or after the
    // first piece, before the cloud one.
    for (const bool betweenPieces : {false, true}) {
        SCOPED_TRACE(betweenPieces ? "between the pieces" : "in the only piece");
        CancelFlag cancel;
        // The callbacks hold copies of the flag, and cancelling a copy also cancels the one given
        // to the export. A copy also stays valid in the fixture's callback after this round's flag
        // is gone.
        onSynthesizer = [cancel, betweenPieces](int) {
            if (!betweenPieces)
                cancel.cancel();
        };
        const AudioProgress cancelAfterAPiece = [cancel, betweenPieces](double) {
            if (betweenPieces)
                cancel.cancel();
        };
        QList<Piece> pieces{onDevice(QStringLiteral("One."))};
        // The second piece leaves the export something to do after the first progress report, so
        // the cancel falls between two pieces.
        if (betweenPieces)
            pieces.append(cloud(1.0f, 0.0, 0.5));
        exportError<CancellationError>(pieces, cancel, cancelAfterAPiece);
        EXPECT_FALSE(QFile::exists(destination));
    }
}

TEST_F(SpokenAudioExport, WithoutAnEncoderNothingStarts) {
    AudioEncoderLocator::searchPlaces() = {};
    EXPECT_EQ(exportError<MP3Encoder::EncodeError>({cloud(1.0f, 0.0, 0.5)}).kind(),
              MP3Encoder::EncodeError::Kind::noEncoder);
    EXPECT_EQ(synthesizersMade.load(), 0);
}

TEST_F(SpokenAudioExport, CloudStretchesAreCutAtTheirOwnFrames) {
    const PcmBufferPtr whole = decodeAll(tone);
    const PcmBufferPtr head = decodeCloudPiece(tone, 0.0, 0.5);
    const PcmBufferPtr rest = decodeCloudPiece(tone, 0.5, std::nullopt);
    ASSERT_TRUE(whole && head && rest);
    // The cut at 0.5 s is frame 0.5 × 24000 = 12000. The head ends with frame 11999 and the rest
    // begins with 12000, so adjoining stretches neither repeat nor lose a frame.
    EXPECT_EQ(head->frameLength(), 12000);
    EXPECT_EQ(head->frameLength() + rest->frameLength(), whole->frameLength());
    EXPECT_EQ(head->channels[0].back(), whole->channels[0][11999]);
    EXPECT_EQ(rest->channels[0].front(), whole->channels[0][12000]);
    // An empty stretch and a start past the end both give null and not an empty buffer, so callers
    // must check before using the result.
    EXPECT_EQ(decodeCloudPiece(tone, 0.5, 0.5), nullptr);
    EXPECT_EQ(decodeCloudPiece(tone, 99.0, std::nullopt), nullptr);
}

}  // namespace
}  // namespace zeto
