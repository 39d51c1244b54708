#pragma once
#include "platform/audio/PcmBuffer.h"
#include "platform/audio/TimePitch.h"

#include <QList>

#include <functional>
#include <optional>
#include <vector>

namespace zeto {

// Changes the speed of a stream of PCM buffers offline with the pitch kept, in blocks of at most
// 4096 frames: the silence the time-pitch stage puts first is dropped and its tail is drained at
// the end. Consecutive buffers of one format and speed go through one stretcher, so their audio
// joins without a seam. One task at a time.
class TimeStretcher {
public:
    // Receives every block that goes out; the buffer is reused for the next block.
    using Output = std::function<void(const PcmBuffer& block)>;

    static constexpr int blockFrames = 4096;

    // Throws producedNoAudio for a format without rate or channels.
    TimeStretcher(const AudioFormat& format, Output output, float rate);
    TimeStretcher(const TimeStretcher&) = delete;
    TimeStretcher& operator=(const TimeStretcher&) = delete;

    const AudioFormat& format() const { return format_; }
    float rate() const { return rate_; }

    // Adds a buffer and renders what lies more than 0.3 s behind the newest input. Throws what
    // the output throws.
    void schedule(const PcmBuffer& buffer);
    void render(double targetFrames);
    // Everything still due, then the tail; once, after the last buffer.
    void finish();

    // The whole stretched output of the buffers as one buffer. Throws producedNoAudio for none.
    static PcmBufferPtr process(const QList<PcmBufferPtr>& buffers, float rate);

private:
    // A block of up to `frames`; past the end of the input the stage is fed silence, as a player
    // with nothing left to play gives.
    qint64 pull(qint64 frames, bool pastEnd);
    void deliver();
    void renderUpTo(double target, bool pastEnd);

    AudioFormat format_;
    Output output_;
    float rate_;
    TimePitch stretch_;
    std::shared_ptr<PcmBuffer> chunk_;
    std::vector<float> interleaved_;
    double inputFrames_ = 0;
    double renderedFrames_ = 0;
    bool trimmingLead_ = true;
    double leadTrimmed_ = 0;
};

// Index of the first frame in which a channel's sample exceeds 0.0005 in magnitude.
std::optional<qint64> firstAudibleFrame(const PcmBuffer& buffer);
// The frames from `index` to the end as a new buffer; null when nothing is left.
PcmBufferPtr bufferTail(const PcmBuffer& buffer, qint64 index);

}  // namespace zeto
