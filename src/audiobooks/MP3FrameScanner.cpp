/*
 * Finds the Layer III frames in a block of bytes and tells audio frames from the header frames
 * that only describe the stream. audioFrames walks the bytes, skips ID3 tags by their length,
 * checks each candidate against what follows it and asks declaredFrameCount which kind it is. The
 * helpers check an offset against `count` before reading, so callers may pass offsets beyond the
 * end.
 */
#include "audiobooks/MP3FrameScanner.h"

#include <cstring>

namespace zeto {

namespace {

// Layer III bit rates in kbit/s by index 1-14: MPEG-1, and MPEG-2/2.5 (lower sampling frequencies).
constexpr int mpeg1Rates[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
// Index 0 only fills the place; parseHeader turns away 0 and 15 before either table is read.
constexpr int mpeg2Rates[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int mpeg1SampleRates[3] = {44100, 48000, 32000};

bool hasText(const uint8_t* bytes, qint64 count, qint64 offset, const char* text) {
    return offset >= 0 && offset + 4 <= count && std::memcmp(bytes + offset, text, 4) == 0;
}

// Asks for all 10 bytes of the tag header, so id3TagLength can read its flags and size without
// another check.
bool startsID3(const uint8_t* bytes, qint64 count, qint64 offset) {
    return offset >= 0 && offset + 10 <= count && bytes[offset] == 'I' &&
           bytes[offset + 1] == 'D' && bytes[offset + 2] == '3';
}

}  // namespace

// The bytes between the 4-byte header and the frame's main data. MPEG-1 stereo has 32, mono 17; a
// cleared protection bit means a 2-byte checksum comes on top.
int mp3SideInfoLength(const std::array<uint8_t, 4>& header) {
    const bool mono = (header[3] >> 6) == 3;
    const bool mpeg1 = (header[1] & 0x18) == 0x18;
    int length = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    if ((header[1] & 1) == 0)
        length += 2;
    return length;
}

namespace MP3FrameScanner {

// FF FB 90 00 reads as MPEG-1 Layer III with rate index 9 (128 kbit/s) at 44100 Hz: 144 * 128000 /
// 44100 gives 417 bytes. With the padding bit set (92 for 90) it is 418.
std::optional<Frame> parseHeader(const uint8_t* bytes, qint64 count, qint64 offset) {
    if (offset < 0 || offset + 4 > count)
        return std::nullopt;
    const uint8_t* b = bytes + offset;
    if (b[0] != 0xFF || b[1] < 0xE0)
        return std::nullopt;
    const int version = (b[1] >> 3) & 3;
    if (version == 1)
        return std::nullopt;
    if (((b[1] >> 1) & 3) != 1)
        return std::nullopt;
    const int bitRateIndex = b[2] >> 4;
    // Index 0 names no bit rate, so no length could be worked out; 15 is invalid.
    if (bitRateIndex == 0 || bitRateIndex == 15)
        return std::nullopt;
    const int sampleRateIndex = (b[2] >> 2) & 3;
    // Index 3 is reserved and would read past the end of mpeg1SampleRates.
    if (sampleRateIndex == 3)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    const qint64 bitRate =
        qint64(mpeg1 ? mpeg1Rates[bitRateIndex] : mpeg2Rates[bitRateIndex]) * 1000;
    qint64 sampleRate = mpeg1SampleRates[sampleRateIndex];
    // MPEG-2 halves the MPEG-1 frequencies and MPEG-2.5 (version 0) quarters them: 44100 becomes
    // 22050 or 11025.
    if (version == 2)
        sampleRate /= 2;
    else if (version == 0)
        sampleRate /= 4;
    const qint64 padding = (b[2] >> 1) & 1;
    Frame frame;
    frame.offset = offset;
    // The division has to round down before the padding byte is added.
    frame.length = qint32((mpeg1 ? 144 : 72) * bitRate / sampleRate + padding);
    frame.samples = mpeg1 ? 1152 : 576;
    frame.sampleRate = qint32(sampleRate);
    frame.header = {b[0], b[1], b[2], b[3]};
    return frame;
}

std::optional<uint32_t> readUInt32BE(const uint8_t* bytes, qint64 count, qint64 offset) {
    if (offset < 0 || offset + 4 > count)
        return std::nullopt;
    const uint8_t* b = bytes + offset;
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

std::optional<qint64> id3TagLength(const uint8_t* bytes, qint64 count, qint64 offset) {
    if (!startsID3(bytes, count, offset))
        return std::nullopt;
    const uint8_t* b = bytes + offset;
    // Each size byte carries 7 bits: 00 00 02 01 is 2 * 128 + 1 = 257. The size leaves out the
    // 10-byte header and the optional 10-byte footer, so this tag takes 267 bytes, or 277 with a
    // footer.
    const qint64 size = (qint64(b[6] & 0x7F) << 21) | (qint64(b[7] & 0x7F) << 14) |
                        (qint64(b[8] & 0x7F) << 7) | qint64(b[9] & 0x7F);
    return size + 10 + ((b[5] & 0x10) ? 10 : 0);
}

// Null means an ordinary audio frame; 0 means a header frame that gives no count. In MPEG-1 stereo
// without checksum the Xing or Info mark lies 36 bytes into the frame, its flags at 40 and the
// count at 44.
std::optional<qint64> declaredFrameCount(const uint8_t* bytes, qint64 count, const Frame& frame) {
    const qint64 x = frame.offset + 4 + mp3SideInfoLength(frame.header);
    if (hasText(bytes, count, x, "Xing") || hasText(bytes, count, x, "Info")) {
        const auto flags = readUInt32BE(bytes, count, x + 4);
        if (!flags || (*flags & 1) == 0)
            return 0;
        return qint64(readUInt32BE(bytes, count, x + 8).value_or(0));
    }
    if (frame.offset < 0 || frame.offset + 40 > count)
        return std::nullopt;
    // Unlike Xing, VBRI lies at a fixed place, whatever the version and channel mode.
    if (hasText(bytes, count, frame.offset + 36, "VBRI"))
        return qint64(readUInt32BE(bytes, count, frame.offset + 50).value_or(0));
    return std::nullopt;
}

Scan audioFrames(const uint8_t* bytes, qint64 count) {
    Scan scan;
    if (count < 4)
        return scan;
    qint64 p = 0;
    while (p + 4 <= count) {
        if (const auto tag = id3TagLength(bytes, count, p)) {
            // At least 10, so the scan moves on; a tag reaching past the end stops the loop.
            p += *tag;
            continue;
        }
        const auto frame = parseHeader(bytes, count, p);
        if (!frame) {
            ++p;
            continue;
        }
        const qint64 next = p + frame->length;
        // Audio data can look like a header by chance, so a candidate counts only if another
        // header or an ID3 tag follows it. With fewer than 4 bytes left after it there is nothing
        // to check, and a last frame is taken even if it is cut short.
        if (next + 4 <= count && !parseHeader(bytes, count, next) &&
            !startsID3(bytes, count, next)) {
            ++p;
            continue;
        }
        if (const auto declared = declaredFrameCount(bytes, count, *frame)) {
            // Only a header frame ahead of all other frames sets the leading count; later ones, as
            // in joined files, are just counted.
            if (scan.headerFrames == 0 && scan.frames.isEmpty())
                scan.leadingDeclaredCount = *declared;
            ++scan.headerFrames;
        } else {
            scan.frames.append(*frame);
        }
        p = next;
    }
    return scan;
}

}  // namespace MP3FrameScanner
}  // namespace zeto
