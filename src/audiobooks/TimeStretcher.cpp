/*
 * Feeds PCM buffers through a time-pitch stage and passes the result on in blocks, without leading
 * silence. schedule puts input in and renders part of what is due, and finish renders the rest and
 * drains the tail. Both go through pull, which fills the one reusable chunk, and deliver, which
 * trims or outputs it. Progress is kept as two running counts, input frames taken and output
 * frames rendered, related by the rate.
 */
#include "audiobooks/TimeStretcher.h"

#include "audiobooks/SpeechAudioRenderer.h"

#include <algorithm>
#include <cmath>

namespace zeto {

namespace {

constexpr float audibleThreshold = 0.0005f;
// The times below are multiplied by the sample rate where they are used, so they hold for any
// format.
constexpr double leadBudgetSeconds = 0.5;
constexpr double heldBackSeconds = 0.3;
constexpr double tailBlockSeconds = 0.02;
constexpr double tailSilenceSeconds = 0.05;
constexpr double tailLimitSeconds = 1.0;

SpeechAudioRenderer::RenderError noAudio() {
    return SpeechAudioRenderer::RenderError(
        SpeechAudioRenderer::RenderError::Kind::producedNoAudio);
}

}  // namespace

std::optional<qint64> firstAudibleFrame(const PcmBuffer& buffer) {
    const qint64 frames = buffer.frameLength();
    for (qint64 i = 0; i < frames; ++i)
        for (const std::vector<float>& channel : buffer.channels)
            if (std::abs(channel[size_t(i)]) > audibleThreshold)
                return i;
    return std::nullopt;
}

// An index outside the buffer, negative ones included, gives null rather than an empty buffer.
PcmBufferPtr bufferTail(const PcmBuffer& buffer, qint64 index) {
    const qint64 frames = buffer.frameLength();
    if (index < 0 || index >= frames)
        return nullptr;
    auto tail = PcmBuffer::make(buffer.format, frames - index);
    for (size_t c = 0; c < buffer.channels.size(); ++c)
        std::copy(buffer.channels[c].begin() + index, buffer.channels[c].end(),
                  tail->channels[c].begin());
    return tail;
}

TimeStretcher::TimeStretcher(const AudioFormat& format, Output output, float rate)
    : format_(format), output_(std::move(output)), rate_(rate) {
    // Written as !(rate > 0) so that a NaN is refused along with zero and negatives; the rate is a
    // divisor later.
    if (!format.isValid() || !(rate > 0))
        throw noAudio();
    stretch_.configure(format.sampleRate, format.channels);
    stretch_.setRate(rate);
    stretch_.setWindows(40, 15);
    chunk_ = PcmBuffer::make(format, blockFrames);
    interleaved_.resize(size_t(blockFrames) * size_t(format.channels));
}

// A buffer that is empty or of another format is ignored without an error, so callers compare
// formats first.
void TimeStretcher::schedule(const PcmBuffer& buffer) {
    const qint64 frames = buffer.frameLength();
    if (buffer.format != format_ || frames == 0)
        return;
    const int channels = format_.channels;
    std::vector<float> input(size_t(frames) * size_t(channels));
    // The stage takes interleaved samples, while PcmBuffer keeps one vector per channel.
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            input[size_t(i * channels + c)] = buffer.channels[size_t(c)][size_t(i)];
    stretch_.put(input.data(), int(frames));
    // Dividing by the rate turns input frames into output frames: 48000 at rate 2 are 24000. A
    // negative target, as on the first call, renders nothing.
    renderUpTo(inputFrames_ / rate_ - heldBackSeconds * format_.sampleRate, false);
    inputFrames_ += double(frames);
}

void TimeStretcher::render(double targetFrames) {
    renderUpTo(targetFrames, false);
}

// Fills chunk_, replacing the block before it, and returns its frame count. The request is capped
// at blockFrames, the size of the interleaved buffer.
qint64 TimeStretcher::pull(qint64 frames, bool pastEnd) {
    const int channels = format_.channels;
    frames = std::min<qint64>(frames, blockFrames);
    qint64 got = stretch_.receive(interleaved_.data(), int(frames));
    // Enough silence for the missing output, a little more for the stage's own delay.
    const std::vector<float> silence(size_t(1024) * size_t(channels), 0.0f);
    // Silence is fed only past the end, where it pushes out audio still inside the stage. The
    // guard bounds this to 256 rounds, so a stage that gives nothing can't loop forever; fewer
    // frames than asked may then come back.
    for (int guard = 0; pastEnd && got < frames && guard < 256; ++guard) {
        stretch_.put(silence.data(), 1024);
        got += stretch_.receive(interleaved_.data() + got * channels, int(frames - got));
    }
    for (int c = 0; c < channels; ++c) {
        std::vector<float>& out = chunk_->channels[size_t(c)];
        // Shrinks or grows the channel to what was received, so no samples of an earlier block
        // remain.
        out.resize(size_t(got));
        for (qint64 i = 0; i < got; ++i) out[size_t(i)] = interleaved_[size_t(i * channels + c)];
    }
    return got;
}

void TimeStretcher::deliver() {
    if (trimmingLead_) {
        // The first chunk with audible sound goes out from that frame on, and trimming is over for
        // good.
        if (const auto audible = firstAudibleFrame(*chunk_)) {
            trimmingLead_ = false;
            if (*audible == 0) {
                output_(*chunk_);
            } else if (const PcmBufferPtr tail = bufferTail(*chunk_, *audible)) {
                output_(*tail);
            }
            return;
        }
        const double frames = double(chunk_->frameLength());
        // Silence is dropped only while whole chunks fit the budget. At 24000 Hz that is 12000
        // frames: chunks of 4096 are dropped at 4096 and 8192, but the third would make 12288, so
        // it goes out whole and trimming stops.
        if (leadTrimmed_ + frames <= leadBudgetSeconds * format_.sampleRate) {
            leadTrimmed_ += frames;
            return;
        }
        trimmingLead_ = false;
    }
    output_(*chunk_);
}

void TimeStretcher::renderUpTo(double target, bool pastEnd) {
    while (renderedFrames_ < target) {
        // Rounded up so that a fractional target is reached: from 0 to 100.4 asks for 101 frames.
        const auto wanted = qint64(std::ceil(target - renderedFrames_));
        const qint64 got = pull(wanted, pastEnd);
        // The stage has nothing ready; a later call goes on from the same count.
        if (got == 0)
            break;
        // Counts frames that deliver trims as well, because they too used up their share of the
        // output timeline.
        renderedFrames_ += double(got);
        deliver();
    }
}

void TimeStretcher::finish() {
    // Renders what the input still owes, including the part schedule held back.
    renderUpTo(inputFrames_ / rate_, true);
    const qint64 block =
        std::min<qint64>(blockFrames, qint64(tailBlockSeconds * format_.sampleRate));
    const double stopAfter = tailSilenceSeconds * format_.sampleRate;
    if (!(stopAfter > 0) || block < 1)
        return;
    double produced = 0;
    double silentRun = 0;
    // Drains in short blocks until a long enough silence or the one-second limit. At 24000 Hz a
    // full block is 480 frames and the silence 1200, so three silent blocks in a row (1440) end
    // it; those blocks are delivered too.
    while (produced < tailLimitSeconds * format_.sampleRate) {
        const qint64 got = pull(block, true);
        if (got == 0)
            break;
        renderedFrames_ += double(got);
        const bool audible = firstAudibleFrame(*chunk_).has_value();
        deliver();
        // Audible sound starts the count again, so a short gap inside the tail doesn't cut it off.
        silentRun = audible ? 0 : silentRun + double(got);
        produced += double(got);
        if (silentRun >= stopAfter)
            break;
    }
}

// The first buffer sets the format and must not be null; later null ones are skipped.
PcmBufferPtr TimeStretcher::process(const QList<PcmBufferPtr>& buffers, float rate) {
    if (buffers.isEmpty() || !buffers.first())
        throw noAudio();
    const AudioFormat format = buffers.first()->format;
    QList<PcmBufferPtr> blocks;
    TimeStretcher stretcher(
        format,
        [&blocks](const PcmBuffer& block) { blocks.append(std::make_shared<PcmBuffer>(block)); },
        rate);
    for (const PcmBufferPtr& buffer : buffers)
        if (buffer)
            stretcher.schedule(*buffer);
    stretcher.finish();
    qint64 total = 0;
    for (const PcmBufferPtr& block : blocks) total += block->frameLength();
    auto result = PcmBuffer::make(format, total);
    qint64 at = 0;
    for (const PcmBufferPtr& block : blocks) {
        for (size_t c = 0; c < block->channels.size(); ++c)
            std::copy(block->channels[c].begin(), block->channels[c].end(),
                      result->channels[c].begin() + at);
        at += block->frameLength();
    }
    return result;
}

}  // namespace zeto
