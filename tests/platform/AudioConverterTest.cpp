/*
 * Checks that resampling a stream in pieces gives the same samples as resampling it in one call,
 * and that channel counts are converted and malformed buffers refused. A generated tone goes
 * through two converters of the same formats, one taking it whole and one in consecutive pieces,
 * and the outputs are compared sample by sample. This works only if a converter carries its place
 * in the stream from one call to the next, so pieces must reach the same converter in order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/AudioConverter.h"

namespace zeto {
namespace {

// The phase comes from the absolute frame number, from + i, so a piece starting at frame 1152
// continues the wave where frame 1151 left it. Counting from zero in each piece would put jumps in
// the input itself.
PcmBufferPtr sine(int rate, qint64 from, qint64 frames, int channels = 1) {
    auto buffer = PcmBuffer::make(AudioFormat{rate, channels}, frames);
    for (auto& channel : buffer->channels)
        for (qint64 i = 0; i < frames; ++i)
            channel[size_t(i)] = float(std::sin(2 * M_PI * 440.0 * double(from + i) / rate));
    return buffer;
}

std::vector<float> convertInPieces(AudioConverter& converter, int rate, qint64 total,
                                   const std::vector<qint64>& sizes) {
    std::vector<float> out;
    qint64 at = 0;
    for (size_t i = 0; at < total; ++i) {
        // The sizes repeat in turn and the last piece is cut to what remains. They must hold a
        // positive size, or the loop would not reach total.
        const qint64 n = std::min(sizes[i % sizes.size()], total - at);
        const PcmBufferPtr piece = converter.convert(*sine(rate, at, n));
        EXPECT_TRUE(piece);
        out.insert(out.end(), piece->channels[0].begin(), piece->channels[0].end());
        at += n;
    }
    return out;
}

TEST(AudioConverter, AStreamResampledInPiecesIsTheStreamResampledWhole) {
    const struct {
        int from, to;
        std::vector<qint64> sizes;
    } cases[] = {
        {24000, 44100, {1152}},           // MP3 frames to the best tier's output
        {24000, 44100, {1, 7, 1152, 3}},  // pieces of every size, one frame among them
        {44100, 24000, {1152, 1}},        // and down
        {22050, 48000, {576}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        // 230400 frames: from 24000 to 44100 that makes 423360 output frames, give or take 2.8375.
        const qint64 total = 200 * 1152;
        AudioConverter whole(AudioFormat{c.from, 1}, AudioFormat{c.to, 1});
        const PcmBufferPtr once = whole.convert(*sine(c.from, 0, total));
        ASSERT_TRUE(once);
        // The length of the audio is kept, to within the last input frame.
        EXPECT_NEAR(double(once->frameLength()), double(total) * c.to / c.from,
                    double(c.to) / c.from + 1);

        // A new converter, since the first already stands at the end of its stream.
        AudioConverter streamed(AudioFormat{c.from, 1}, AudioFormat{c.to, 1});
        const std::vector<float> pieces = convertInPieces(streamed, c.from, total, c.sizes);
        // Equal lengths are required first, because the loop below indexes both outputs with one
        // counter.
        ASSERT_EQ(qint64(pieces.size()), once->frameLength());
        float worst = 0;
        for (size_t i = 0; i < pieces.size(); ++i)
            worst = std::max(worst, std::abs(pieces[i] - once->channels[0][i]));
        EXPECT_LT(worst, 1e-5f);  // no seam at a buffer boundary
    }
}

TEST(AudioConverter, ChannelsAreMixedOrRepeatedAndMalformedBuffersRefused) {
    AudioConverter down(AudioFormat{24000, 2}, AudioFormat{24000, 1});
    auto stereo = PcmBuffer::make(AudioFormat{24000, 2}, 4);
    stereo->channels[0] = {1, 1, 1, 1};
    stereo->channels[1] = {0, 0, 0, 0};
    // Mixing down averages the channels: (1 + 0) / 2 = 0.5. The rates are equal, so the samples
    // can be compared exactly.
    EXPECT_EQ(down.convert(*stereo)->channels, (std::vector<std::vector<float>>{{.5, .5, .5, .5}}));

    AudioConverter up(AudioFormat{24000, 1}, AudioFormat{24000, 2});
    auto mono = PcmBuffer::make(AudioFormat{24000, 1}, 2);
    mono->channels[0] = {0.25f, -0.25f};
    EXPECT_EQ(up.convert(*mono)->channels,
              (std::vector<std::vector<float>>{{0.25f, -0.25f}, {0.25f, -0.25f}}));

    auto ragged = PcmBuffer::make(AudioFormat{24000, 2}, 4);
    // The second channel now has 2 frames against the first one's 4.
    ragged->channels[1].resize(2);
    EXPECT_FALSE(down.convert(*ragged));
    EXPECT_FALSE(down.convert(*mono));  // one channel where the stream has two
}

}  // namespace
}  // namespace zeto
