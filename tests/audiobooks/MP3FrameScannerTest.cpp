/*
 * Checks the parsing of single MP3 frame headers and the walk that lists the audio frames of a
 * byte array. The helpers build small streams from zero-filled frames with real headers, so
 * expected offsets and counts can be worked out by hand; one test scans a real lame file. The walk
 * sorts what it meets into audio frames, Info header frames that are only counted, and bytes to
 * skip.
 */
#include "audiobooks/MP3FrameScanner.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

namespace zeto {
namespace {

using Bytes = std::vector<uint8_t>;

MP3FrameScanner::Scan scan(const Bytes& bytes) {
    return MP3FrameScanner::audioFrames(bytes.data(), qint64(bytes.size()));
}

// An MPEG-1 Layer III frame, 128 kbit/s, 44100 Hz, stereo, no CRC: 417 bytes (418 padded).
Bytes frame(bool padded = false) {
    // The length is 144 * 128000 / 44100 = 417.96, rounded down to 417; the padding bit, 0x02 in
    // the third byte, adds one.
    Bytes bytes(padded ? 418 : 417, 0);
    bytes[0] = 0xFF;
    bytes[1] = 0xFB;
    bytes[2] = padded ? 0x92 : 0x90;
    bytes[3] = 0x00;
    return bytes;
}

// A normal frame with an Info tag after its 4 header bytes and 32 bytes of side information, at
// offset 36. Flags follow at 40 and the frame count at 44, both with the high byte first. Bit 0 of
// the flags says that the count is present.
Bytes infoFrame(uint32_t flags, uint32_t count) {
    Bytes bytes = frame();
    const size_t x = 4 + 32;
    const uint8_t tag[4] = {'I', 'n', 'f', 'o'};
    std::copy(tag, tag + 4, bytes.begin() + x);
    for (int i = 0; i < 4; ++i) {
        bytes[x + 4 + i] = uint8_t(flags >> (24 - 8 * i));
        bytes[x + 8 + i] = uint8_t(count >> (24 - 8 * i));
    }
    return bytes;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(MP3FrameScanner, HeadersGiveLengthsAndInvalidFieldsGiveNothing) {
    const Bytes mpeg1 = frame();
    // Four bytes are enough: the length is computed from the header and the rest of the frame need
    // not be there.
    auto parsed = MP3FrameScanner::parseHeader(mpeg1.data(), 4, 0);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->length, 417);
    EXPECT_EQ(parsed->samples, 1152);
    EXPECT_EQ(parsed->sampleRate, 44100);
    const Bytes padded = frame(true);
    EXPECT_EQ(MP3FrameScanner::parseHeader(padded.data(), 4, 0)->length, 418);
    // MPEG-2, 64 kbit/s, 24000 Hz.
    const uint8_t mpeg2[4] = {0xFF, 0xF3, 0x84, 0xC4};
    parsed = MP3FrameScanner::parseHeader(mpeg2, 4, 0);
    ASSERT_TRUE(parsed);
    // 72 * 64000 / 24000 = 192; an MPEG-2 frame holds 576 samples, half of MPEG-1's 1152.
    EXPECT_EQ(parsed->length, 192);
    EXPECT_EQ(parsed->samples, 576);
    EXPECT_EQ(parsed->sampleRate, 24000);

    // Each row spoils one field of the valid header FF FB 90 00, so a row that parses points to
    // the missing check.
    const uint8_t invalid[][4] = {{0xFF, 0xFD, 0x90, 0},   // Layer II
                                  {0xFF, 0xFF, 0x90, 0},   // Layer I
                                  {0xFF, 0xEB, 0x90, 0},   // reserved version
                                  {0xFF, 0xFB, 0x00, 0},   // free format
                                  {0xFF, 0xFB, 0xF0, 0},   // bit-rate index 15
                                  {0xFF, 0xFB, 0x9C, 0}};  // sample-rate index 3
    for (const auto& header : invalid) EXPECT_FALSE(MP3FrameScanner::parseHeader(header, 4, 0));
    EXPECT_FALSE(MP3FrameScanner::parseHeader(mpeg1.data(), 4, -1));
    EXPECT_FALSE(MP3FrameScanner::parseHeader(mpeg1.data(), 3, 0));

    EXPECT_EQ(mp3SideInfoLength({0xFF, 0xFB, 0x90, 0x00}), 32);
    EXPECT_EQ(mp3SideInfoLength({0xFF, 0xFB, 0x90, 0xC0}), 17);
    EXPECT_EQ(mp3SideInfoLength({0xFF, 0xF3, 0x84, 0xC4}), 9);
    // 17 bytes for MPEG-2 stereo plus the 2 bytes of the CRC, which is present because the lowest
    // bit of 0xF2 is clear.
    EXPECT_EQ(mp3SideInfoLength({0xFF, 0xF2, 0x84, 0x00}), 19);
}

TEST(MP3FrameScanner, WalkSkipsTagsAndChanceMatchesAndSetsHeaderFramesAside) {
    EXPECT_TRUE(scan({}).frames.isEmpty());
    const auto small = scan({0xFF, 0xFB, 0x90});
    EXPECT_TRUE(small.frames.isEmpty());
    EXPECT_EQ(small.headerFrames, 0);
    EXPECT_FALSE(small.leadingDeclaredCount);

    for (const bool footer : {false, true}) {
        Bytes tag(footer ? 277 : 267, 0);
        // The tag size uses 7 bits per byte: 2 * 128 + 1 = 257. With the 10 header bytes that
        // makes 267, and flag 0x10 announces a footer of 10 more, 277. Read as plain bytes the
        // size would wrongly be 513.
        const uint8_t head[10] = {'I', 'D', '3', 4, 0, uint8_t(footer ? 0x10 : 0), 0, 0, 2, 1};
        std::copy(head, head + 10, tag.begin());
        const Bytes bytes = joined({tag, frame(), frame()});
        EXPECT_EQ(*MP3FrameScanner::id3TagLength(bytes.data(), qint64(bytes.size()), 0),
                  footer ? 277 : 267);
        const auto found = scan(bytes);
        ASSERT_EQ(found.frames.size(), 2);
        EXPECT_EQ(found.frames[0].offset, footer ? 277 : 267);
    }

    // A chance pattern inside audio data is not followed by a header: skipped byte by byte.
    Bytes noise(600, 0x11);
    noise[10] = 0xFF;
    noise[11] = 0xFB;
    noise[12] = 0x90;
    const auto chance = scan(joined({noise, frame()}));
    ASSERT_EQ(chance.frames.size(), 1);
    EXPECT_EQ(chance.frames[0].offset, 600);

    // The first file's Info frame declares 2; the second's is counted but declares nothing here.
    const auto two = scan(joined({infoFrame(1, 2), frame(), frame(), infoFrame(1, 9), frame()}));
    EXPECT_EQ(two.frames.size(), 3);
    EXPECT_EQ(two.headerFrames, 2);
    EXPECT_EQ(two.leadingDeclaredCount, 2);
    // With flag bit 0 clear the 5 is ignored. The result is 0, not an empty optional, which would
    // mean that there is no leading header frame.
    EXPECT_EQ(scan(joined({infoFrame(0, 5), frame()})).leadingDeclaredCount, 0);
}

TEST(MP3FrameScanner, ALameFileHasOneInfoFrameDeclaringItsAudioFrames) {
    QFile file(test::fixture(QStringLiteral("speech-24k-mono.mp3")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    const auto found = MP3FrameScanner::audioFrames(
        reinterpret_cast<const uint8_t*>(data.constData()), data.size());
    EXPECT_EQ(found.headerFrames, 1);
    ASSERT_TRUE(found.leadingDeclaredCount);
    EXPECT_NEAR(double(*found.leadingDeclaredCount), double(found.frames.size()), 1.0);
    // Keeps the tolerance of one frame above from being met by a scan that found next to nothing.
    EXPECT_GT(found.frames.size(), 100);
}

}  // namespace
}  // namespace zeto
