#pragma once
#include <QList>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <optional>

namespace zeto {

// Finds the Layer III frames of a buffer holding one MP3 file or several joined, skipping ID3v2
// tags and setting aside the Xing, Info and VBRI header frames that encoders put first.
namespace MP3FrameScanner {

// Kept small: a file holds millions of frames, and a scan lists every one.
struct Frame {
    qint64 offset = 0;
    qint32 length = 0;
    qint32 samples = 0;
    qint32 sampleRate = 0;
    std::array<uint8_t, 4> header{};

    bool operator==(const Frame&) const = default;
};

struct Scan {
    QList<Frame> frames;
    int headerFrames = 0;
    std::optional<qint64> leadingDeclaredCount;
};

std::optional<Frame> parseHeader(const uint8_t* bytes, qint64 count, qint64 offset);
std::optional<uint32_t> readUInt32BE(const uint8_t* bytes, qint64 count, qint64 offset);
std::optional<qint64> id3TagLength(const uint8_t* bytes, qint64 count, qint64 offset);
// None for an ordinary audio frame; for a header frame the number of frames it declares.
std::optional<qint64> declaredFrameCount(const uint8_t* bytes, qint64 count, const Frame& frame);
Scan audioFrames(const uint8_t* bytes, qint64 count);

}  // namespace MP3FrameScanner

// Bytes of Layer III side information after a frame header, the CRC included when announced.
int mp3SideInfoLength(const std::array<uint8_t, 4>& header);

}  // namespace zeto
