/*
 * Checks that an MP3 stream decodes to the same number of PCM frames however it is cut into
 * chunks, and that this number agrees with ffprobe's duration. Bytes go through decode(), which
 * hands back finished buffers along the way; convertPending(true) and then takeDecoded() collect
 * the rest at the end. The length check needs an ffprobe program on the PATH.
 */
#include "audiobooks/MP3ChunkDecoder.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

namespace zeto {
namespace {

QByteArray fixtureBytes() {
    QFile file(test::fixture(QStringLiteral("speech-24k-mono.mp3")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives -1 if ffprobe cannot start or runs past 30 seconds, and 0 if its output is not a number,
// so callers must check for a value above 0.
double ffprobeSeconds(const QString& path) {
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), path});
    if (!probe.waitForFinished(30000))
        return -1;
    return probe.readAllStandardOutput().trimmed().toDouble();
}

// piece must be above 0, or the loop would never advance. The last piece may be shorter, since
// mid() stops at the end of the array.
qint64 decodeInPieces(const QByteArray& bytes, int piece, MP3ChunkDecoder& decoder) {
    qint64 frames = 0;
    for (int at = 0; at < bytes.size(); at += piece) {
        for (const auto& buffer : decoder.decode(bytes.mid(at, piece)))
            frames += buffer->frameLength();
    }
    // Without this final flush, audio still held inside the decoder would be missing from the sum.
    decoder.convertPending(true);
    for (const auto& buffer : decoder.takeDecoded()) frames += buffer->frameLength();
    return frames;
}

TEST(MP3ChunkDecoder, DecodesALameFileFedInSmallPiecesToItsProbedLength) {
    const QByteArray bytes = fixtureBytes();
    ASSERT_FALSE(bytes.isEmpty());
    const double probed = ffprobeSeconds(test::fixture(QStringLiteral("speech-24k-mono.mp3")));
    ASSERT_GT(probed, 0);

    MP3ChunkDecoder pieces;
    const qint64 frames = decodeInPieces(bytes, 333, pieces);
    ASSERT_TRUE(pieces.outputFormat().has_value());
    EXPECT_EQ(*pieces.outputFormat(), (AudioFormat{24000, 1}));
    EXPECT_EQ(frames, pieces.producedFrames());
    // Within one MPEG-2 frame (576 samples) of what ffprobe reports.
    EXPECT_NEAR(double(frames) / 24000.0, probed, 576.0 / 24000.0);

    MP3ChunkDecoder whole;
    EXPECT_EQ(decodeInPieces(bytes, int(bytes.size()), whole), frames);
}

TEST(MP3ChunkDecoder, NoFramesFromTextAnEmptyChunkOrBeforeTheFormatIsKnown) {
    MP3ChunkDecoder decoder;
    EXPECT_TRUE(decoder.decode(QByteArray()).isEmpty());
    // Text may be rejected with an error or passed over in silence; both are accepted as long as
    // no frame comes out.
    try {
        decoder.decode("This is a short English sentence and not audio at all.");
        decoder.convertPending(true);
    } catch (const MP3ChunkDecoder::DecodeError&) {
    }
    EXPECT_EQ(decoder.producedFrames(), 0);

    // Half of the first frames: the stream may know its format, but yields only whole frames.
    MP3ChunkDecoder partial;
    const QByteArray bytes = fixtureBytes();
    qint64 frames = 0;
    for (const auto& buffer : partial.decode(bytes.left(200))) frames += buffer->frameLength();
    EXPECT_LE(frames, 576);
    for (const auto& buffer : partial.decode(bytes.mid(200))) frames += buffer->frameLength();
    // More than one second at 24000 Hz, so the cut at byte 200 did not stop the decoding.
    EXPECT_GT(frames, 24000);
}

TEST(MP3ChunkDecoder, ErrorTextsNameTheirStatus) {
    EXPECT_EQ(MP3ChunkDecoder::DecodeError::openFailed(-3).description(),
              QStringLiteral("Couldn't open the audio stream (-3)."));
    EXPECT_EQ(MP3ChunkDecoder::DecodeError::parseFailed(7).description(),
              QStringLiteral("Couldn't read the audio stream (7)."));
    EXPECT_EQ(
        MP3ChunkDecoder::DecodeError::conversionFailed(QStringLiteral("unknown")).description(),
        QStringLiteral("Couldn't decode the audio: unknown"));
    EXPECT_EQ(MP3ChunkDecoder::DecodeError::unsupportedFormat().description(),
              QStringLiteral("The audio stream has an unsupported format."));
}

}  // namespace
}  // namespace zeto
