/*
 * Queues buffers and marks and renders them, optionally time-stretched, into blocks that the
 * output's audio thread pulls. render() records for each written block which stretch of source it
 * covers; heard() uses those checkpoints to turn the device's progress into a source position and
 * runs the callbacks whose position has been reached. Callbacks thus follow what was heard, not
 * what was written. Queue and timeline are shared between the caller's thread and the audio thread
 * under mutex_.
 */
#include "platform/audio/AudioPlayerNode.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zeto {

namespace {
constexpr int stretchChunkFrames = 1024;
// -40 dBFS: the level the first-sound measures call audible.
constexpr float kAudible = 0.01f;
// How long a newly opened output may write nothing while nothing is scheduled. The first frames
// then go into an empty stream and are heard at once, rather than behind the filler written while
// they were being made; a player opened and left idle gets the usual filler after this.
constexpr std::chrono::milliseconds kHoldFillerAtStart{500};
}  // namespace

AudioPlayerNode::AudioPlayerNode(AudioOutputKind kind) : kind_(kind) {}

AudioPlayerNode::~AudioPlayerNode() {
    stopEngine();
}

// An output already running in this format is kept with its queue. Otherwise the timeline is
// reset, so buffers must be scheduled after this call.
bool AudioPlayerNode::start(const AudioFormat& format) {
    {
        std::lock_guard lock(mutex_);
        if (output_ && output_->isRunning() && format_ == format)
            return true;
    }
    stopEngine();
    {
        std::lock_guard lock(mutex_);
        format_ = format;
        stretch_.configure(format.sampleRate, format.channels);
        stretch_.setRate(rate_);
        resetTimeline();
        rendered_ = 0;
        epochOutputStart_ = 0;
        fillerBeforeFirstFrame_ = 0;
        holdFillerUntil_ = std::chrono::steady_clock::now() + kHoldFillerAtStart;
        holdingFiller_ = true;
        framesRenderedSinceStart_ = false;
    }
    // Opened without the lock, since the new audio thread may call render() or heard(), which take
    // it, before this returns. That is also why the state is reset beforehand.
    auto output = startAudioOutput(
        kind_, format, [this](float* out, int frames) { return render(out, frames); },
        [this](qint64 frames) { heard(frames); });
    std::lock_guard lock(mutex_);
    output_ = std::move(output);
    return output_ != nullptr;
}

void AudioPlayerNode::stopEngine() {
    std::unique_ptr<AudioOutput> output;
    {
        std::lock_guard lock(mutex_);
        output = std::move(output_);
    }
    // Joined outside the lock: the audio thread takes it to render.
    if (output)
        output->stop();
    std::lock_guard lock(mutex_);
    playing_ = false;
}

bool AudioPlayerNode::isRunning() const {
    std::lock_guard lock(mutex_);
    return output_ && output_->isRunning();
}

AudioFormat AudioPlayerNode::format() const {
    std::lock_guard lock(mutex_);
    return format_;
}

QString AudioPlayerNode::outputName() const {
    std::lock_guard lock(mutex_);
    return output_ ? output_->name() : QString();
}

void AudioPlayerNode::scheduleBuffer(PcmBufferPtr buffer, std::function<void()> played) {
    // An empty buffer becomes a mark, so its callback still runs in queue order. This comes before
    // the lock because scheduleMark takes it itself.
    if (!buffer || buffer->frameLength() == 0) {
        if (played)
            scheduleMark(std::move(played));
        return;
    }
    std::lock_guard lock(mutex_);
    items_.push_back(Item{std::move(buffer), 0, std::move(played), false});
}

void AudioPlayerNode::scheduleMark(std::function<void()> reached, bool boundary) {
    std::lock_guard lock(mutex_);
    // An item without a buffer is a mark: it takes no time and reports when playback reaches it.
    items_.push_back(Item{nullptr, 0, std::move(reached), boundary});
}

void AudioPlayerNode::play() {
    std::lock_guard lock(mutex_);
    playing_ = true;
    playedSinceStop_ = true;
}

void AudioPlayerNode::pause() {
    std::lock_guard lock(mutex_);
    playing_ = false;
    pauseAtBoundary_ = false;
}

void AudioPlayerNode::pauseAtNextBoundary() {
    std::lock_guard lock(mutex_);
    // Ignored while paused; otherwise passMarks() carries it out at the next boundary mark, and
    // pause() cancels it.
    if (playing_)
        pauseAtBoundary_ = true;
}

void AudioPlayerNode::stop() {
    std::lock_guard lock(mutex_);
    resetTimeline();
}

// Call with mutex_ held. Waiting callbacks are discarded without being run, and rendered_ goes on
// counting because the output's heard frames count from its start.
void AudioPlayerNode::resetTimeline() {
    items_.clear();
    due_.clear();
    checkpoints_.clear();
    stretch_.clear();
    // At rate 1 frames bypass the stretcher. Once it is in use it stays so until the next reset,
    // even back at rate 1, because it may still hold frames.
    stretching_ = rate_ != 1.0f;
    stretchFlushed_ = false;
    playing_ = false;
    playedSinceStop_ = false;
    pauseAtBoundary_ = false;
    sourceConsumed_ = 0;
    framesBeforeSound_ = 0;
    soundPlayed_ = false;
    lastSourcePosition_ = 0;
    heardSource_ = 0;
    // The next block rendered starts the new timeline; what was written before it is dropped.
    epochOutputStart_ = rendered_;
    flushPending_ = true;
}

bool AudioPlayerNode::isPlaying() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

std::optional<qint64> AudioPlayerNode::sampleTime() const {
    std::lock_guard lock(mutex_);
    // There is no time to report until play() has been called since the last reset on a running
    // output.
    if (!output_ || !output_->isRunning() || !playedSinceStop_)
        return std::nullopt;
    return qint64(heardSource_ + 0.5);
}

std::optional<qint64> AudioPlayerNode::fillerBeforeFirstFrame() const {
    std::lock_guard lock(mutex_);
    if (!framesRenderedSinceStart_)
        return std::nullopt;
    return fillerBeforeFirstFrame_;
}

std::optional<qint64> AudioPlayerNode::framesBeforeSound() const {
    std::lock_guard lock(mutex_);
    if (!soundPlayed_)
        return std::nullopt;
    return framesBeforeSound_;
}

void AudioPlayerNode::setRate(float rate) {
    std::lock_guard lock(mutex_);
    // A rate of zero or below is taken as normal speed.
    rate_ = rate > 0 ? rate : 1.0f;
    stretch_.setRate(rate_);
    if (rate_ != 1.0f)
        stretching_ = true;
}

void AudioPlayerNode::setVolume(float volume) {
    std::lock_guard lock(mutex_);
    volume_ = volume;
}

// The source position at the end of what has been rendered: frames taken from the queue less those
// still inside the stretcher. Its ready frames are output frames, so they are scaled by the rate:
// 4096 consumed, 1000 unprocessed and 500 ready at rate 2 give 4096 - 1000 - 1000 = 2096.
double AudioPlayerNode::sourcePosition() const {
    if (!stretching_)
        return sourceConsumed_;
    const double held = stretch_.unprocessedFrames() + double(stretch_.readyFrames()) * rate_;
    return std::max(0.0, sourceConsumed_ - held);
}

RenderedBlock AudioPlayerNode::render(float* out, int frames) {
    std::lock_guard lock(mutex_);
    const int channels = std::max(format_.channels, 1);
    const double sourceStart = lastSourcePosition_;
    const int produced = playing_ ? fill(out, frames) : 0;
    if (holdingFiller_) {
        // Returns before flushPending_ and rendered_ are touched, so the pending drop goes out
        // with the first block really written.
        if (produced == 0 && std::chrono::steady_clock::now() < holdFillerUntil_)
            return RenderedBlock::nothing;
        holdingFiller_ = false;
    }
    if (!framesRenderedSinceStart_) {
        if (produced == 0)
            fillerBeforeFirstFrame_ += frames;
        framesRenderedSinceStart_ = produced > 0;
    }
    const bool flush = flushPending_;
    flushPending_ = false;
    if (!soundPlayed_ && produced > 0) {
        const float* begin = out;
        const float* end = begin + size_t(produced) * size_t(channels);
        const float* loud =
            std::find_if(begin, end, [](float sample) { return std::abs(sample) > kAudible; });
        // Whole frames ahead of the first audible sample: index 9600 in stereo is 4800 frames.
        // Measured before the volume is applied, so a quiet setting does not count as silence.
        framesBeforeSound_ += (loud - begin) / channels;
        soundPlayed_ = loud != end;
    }
    std::fill(out + size_t(produced) * size_t(channels), out + size_t(frames) * size_t(channels),
              0.0f);
    if (volume_ != 1.0f) {
        for (int i = 0; i < produced * channels; ++i) out[i] *= volume_;
    }
    // Kept from going backwards, because a change of rate alters how much source the stretcher's
    // ready frames stand for.
    lastSourcePosition_ = std::max(lastSourcePosition_, sourcePosition());
    // Filler gets a checkpoint too, as the device counts those frames as heard like any others.
    checkpoints_.push_back(
        Checkpoint{rendered_, rendered_ + frames, sourceStart, lastSourcePosition_});
    rendered_ += frames;
    return flush ? RenderedBlock::framesAfterDrop : RenderedBlock::frames;
}

void AudioPlayerNode::heard(qint64 outputFrames) {
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(mutex_);
        // Blocks heard in full are settled first; the one now playing is handled below.
        while (!checkpoints_.empty() && checkpoints_.front().outputEnd <= outputFrames) {
            heardSource_ = std::max(heardSource_, checkpoints_.front().sourceEnd);
            checkpoints_.pop_front();
        }
        if (!checkpoints_.empty() && outputFrames > checkpoints_.front().outputStart &&
            outputFrames >= epochOutputStart_) {
            const Checkpoint& c = checkpoints_.front();
            // Interpolates inside the block: output 4800 to 5280 covering source 9600 to 10560
            // gives, at 5040 heard, f = 0.5 and source 10080.
            const double f =
                double(outputFrames - c.outputStart) / double(c.outputEnd - c.outputStart);
            heardSource_ =
                std::max(heardSource_, c.sourceStart + f * (c.sourceEnd - c.sourceStart));
        }
        // Callbacks that are due move to the back in their queued order; the half frame absorbs
        // rounding in the fractional positions.
        auto split = std::stable_partition(
            due_.begin(), due_.end(), [this](const Due& d) { return d.at > heardSource_ + 0.5; });
        for (auto it = split; it != due_.end(); ++it) ready.push_back(std::move(it->run));
        due_.erase(split, due_.end());
    }
    // Run after the lock is released, because a callback may call back into the node, for instance
    // to schedule the next buffer.
    for (auto& run : ready) run();
}

// Clears marks from the front of the queue and returns true when a buffer is next. On a requested
// pause the boundary mark stays queued, so the next play() passes it and its callback comes due
// then.
bool AudioPlayerNode::passMarks() {
    while (!items_.empty() && !items_.front().buffer) {
        Item& mark = items_.front();
        if (mark.boundary && pauseAtBoundary_) {
            pauseAtBoundary_ = false;
            playing_ = false;
            return false;
        }
        if (mark.done)
            due_.push_back(Due{sourceConsumed_, std::move(mark.done)});
        items_.pop_front();
    }
    return !items_.empty();
}

void AudioPlayerNode::finishFront() {
    Item& item = items_.front();
    // Finished here means consumed, not heard; heard() runs the callback once playback has reached
    // this position.
    if (item.done)
        due_.push_back(Due{sourceConsumed_, std::move(item.done)});
    items_.pop_front();
}

void AudioPlayerNode::copyFrames(const PcmBuffer& buffer, qint64 offset, float* out,
                                 int frames) const {
    const int channels = format_.channels;
    const int available = int(buffer.channels.size());
    for (int c = 0; c < channels; ++c) {
        // When the buffer has fewer channels than the output, its last one is repeated, so mono
        // fills both sides of stereo.
        const float* in = buffer.channels[size_t(std::min(c, available - 1))].data() + offset;
        for (int i = 0; i < frames; ++i) out[size_t(i) * size_t(channels) + size_t(c)] = in[i];
    }
}

// Returns how many frames were produced, fewer than asked when the queue runs out or a boundary
// pauses playback; render() fills the rest with silence. Call with mutex_ held.
int AudioPlayerNode::fill(float* out, int frames) {
    const int channels = format_.channels;
    int done = 0;
    while (done < frames && playing_) {
        if (stretching_) {
            // Stretched frames that are ready go out first; more source is fed in only when they
            // do not fill the block.
            done += stretch_.receive(out + size_t(done) * size_t(channels), frames - done);
            if (done == frames)
                break;
            if (passMarks()) {
                Item& item = items_.front();
                const int take = int(
                    std::min<qint64>(stretchChunkFrames, item.buffer->frameLength() - item.offset));
                scratch_.resize(size_t(take) * size_t(channels));
                copyFrames(*item.buffer, item.offset, scratch_.data(), take);
                stretch_.put(scratch_.data(), take);
                // New input makes a later flush necessary again.
                stretchFlushed_ = false;
                item.offset += take;
                sourceConsumed_ += take;
                if (item.offset >= item.buffer->frameLength())
                    finishFront();
                continue;
            }
            // passMarks() may have paused at a boundary; the stretcher is then left unflushed, so
            // its frames wait for the next play().
            if (!playing_)
                break;
            // Nothing more scheduled: push out what the stretcher still holds.
            if (!stretchFlushed_ && stretch_.unprocessedFrames() > 0) {
                stretch_.flush();
                stretchFlushed_ = true;
                continue;
            }
            break;
        }
        if (!passMarks())
            break;
        Item& item = items_.front();
        // A block may span buffers, so they join without a gap: with 480 frames wanted and 100
        // left in the front buffer, the next one supplies 380.
        const int take =
            int(std::min<qint64>(frames - done, item.buffer->frameLength() - item.offset));
        copyFrames(*item.buffer, item.offset, out + size_t(done) * size_t(channels), take);
        item.offset += take;
        sourceConsumed_ += take;
        done += take;
        if (item.offset >= item.buffer->frameLength())
            finishFront();
    }
    return done;
}

}  // namespace zeto
