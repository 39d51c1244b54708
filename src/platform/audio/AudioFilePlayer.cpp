/*
 * Plays one PCM buffer through an AudioPlayerNode, looping by queuing the buffer again from the
 * node's played callback. Those callbacks run on the audio thread, so the state they share with
 * the main thread, playing and loopsLeft, is atomic. play() opens the output, queues audio if none
 * is queued, then lets the node run; stop() and setCurrentTime() empty the queue so that the next
 * play() fills it again. fromWav decodes a WAV file into such a buffer.
 */
#include "platform/audio/AudioFilePlayer.h"

#include "platform/audio/AudioPlayerNode.h"

#include <QtEndian>

#include <atomic>
#include <cstring>

namespace zeto {

// State reachable from the node's callbacks. They hold it through a weak pointer, since a strong
// one stored in the node's queue would make Shared own itself and never be freed.
struct AudioFilePlayer::Shared {
    explicit Shared(AudioOutputKind output) : node(output) {}

    AudioPlayerNode node;
    PcmBufferPtr audio;
    std::atomic<bool> playing = false;
    // Repeats still to come after the current pass; a negative count is never lowered and so loops
    // for ever.
    std::atomic<int> loopsLeft = 0;
    // Set once play() has queued audio, so that play() after pause() resumes it and does not queue
    // it a second time.
    bool scheduled = false;
    qint64 startFrame = 0;
    float volume = 1.0f;
    float rate = 1.0f;
    std::weak_ptr<Shared> self;

    void scheduleFrom(qint64 frame);
    void scheduleWhole();
};

void AudioFilePlayer::Shared::scheduleWhole() {
    node.scheduleBuffer(audio, [weak = self] {
        auto s = weak.lock();
        if (!s)
            return;
        // Runs on the audio thread: the next loop is queued behind what is playing.
        const int left = s->loopsLeft.load();
        // With numberOfLoops 2 the passes end with 2, 1 and 0 left: the first two queue another
        // pass and the third clears playing, three passes in all.
        if (left != 0) {
            if (left > 0)
                s->loopsLeft = left - 1;
            s->scheduleWhole();
        } else {
            s->playing = false;
        }
    });
}

void AudioFilePlayer::Shared::scheduleFrom(qint64 frame) {
    // A start at or before 0, or at or past the end, plays the whole sound.
    if (frame <= 0) {
        scheduleWhole();
        return;
    }
    const qint64 length = audio->frameLength() - frame;
    if (length <= 0) {
        scheduleWhole();
        return;
    }
    // The node plays buffers from their first frame, so a later start needs a copy of the
    // remainder: frame 12000 of 48000 leaves 36000. Loops after it use the whole sound.
    auto tail = PcmBuffer::make(audio->format, length);
    for (size_t c = 0; c < audio->channels.size(); ++c)
        std::copy(audio->channels[c].begin() + frame, audio->channels[c].end(),
                  tail->channels[c].begin());
    node.scheduleBuffer(tail, [weak = self] {
        if (auto s = weak.lock()) {
            if (s->loopsLeft.load() != 0) {
                if (s->loopsLeft > 0)
                    --s->loopsLeft;
                s->scheduleWhole();
            } else {
                s->playing = false;
            }
        }
    });
}

AudioFilePlayer::AudioFilePlayer(PcmBufferPtr audio, AudioOutputKind output)
    : shared_(std::make_shared<Shared>(output)) {
    shared_->self = shared_;
    shared_->audio = std::move(audio);
}

AudioFilePlayer::~AudioFilePlayer() {
    // Ends the audio thread before the shared state is released.
    shared_->node.stopEngine();
}

std::unique_ptr<AudioFilePlayer> AudioFilePlayer::fromWav(const QByteArray& bytes,
                                                          AudioOutputKind output) {
    const auto* b = reinterpret_cast<const uchar*>(bytes.constData());
    if (bytes.size() < 44 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return nullptr;
    qsizetype at = 12;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    while (at + 8 <= bytes.size()) {
        // A chunk is a four-byte name, a little-endian 32-bit size and then the body.
        const quint32 size = qFromLittleEndian<quint32>(b + at + 4);
        const qsizetype body = at + 8;
        if (std::memcmp(b + at, "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            // Format tag 1 is plain PCM; other encodings are refused.
            if (qFromLittleEndian<quint16>(b + body) != 1)
                return nullptr;
            channels = qFromLittleEndian<quint16>(b + body + 2);
            rate = int(qFromLittleEndian<quint32>(b + body + 4));
            bits = qFromLittleEndian<quint16>(b + body + 14);
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            // The fmt chunk has to come before the data, as its values are needed to decode the
            // samples.
            if (bits != 16 || channels <= 0 || rate <= 0)
                return nullptr;
            // The stated size is capped at the bytes present, so a cut-off file plays as far as it
            // goes; an incomplete last frame is dropped.
            const qint64 frames =
                qint64(std::min<qsizetype>(size, bytes.size() - body)) / (2 * channels);
            auto audio = PcmBuffer::make(AudioFormat{rate, channels}, frames);
            for (qint64 i = 0; i < frames; ++i) {
                for (int c = 0; c < channels; ++c)
                    audio->channels[size_t(c)][size_t(i)] =
                        float(qFromLittleEndian<qint16>(b + body + (i * channels + c) * 2)) /
                        32768.0f;
            }
            return std::make_unique<AudioFilePlayer>(audio, output);
        }
        // Chunk bodies are padded to an even length: a body at 20 with size 5 puts the next chunk
        // at 26.
        at = body + qsizetype(size) + (size & 1);
    }
    return nullptr;
}

void AudioFilePlayer::setVolume(float volume) {
    shared_->volume = volume;
    shared_->node.setVolume(volume);
}

float AudioFilePlayer::volume() const {
    return shared_->volume;
}

void AudioFilePlayer::setRate(float rate) {
    // Without enableRate the call is ignored and rate() stays as it was.
    if (!enableRate)
        return;
    shared_->rate = rate;
    shared_->node.setRate(rate);
}

float AudioFilePlayer::rate() const {
    return shared_->rate;
}

double AudioFilePlayer::duration() const {
    const auto& audio = shared_->audio;
    return audio && audio->format.sampleRate > 0
               ? double(audio->frameLength()) / audio->format.sampleRate
               : 0.0;
}

bool AudioFilePlayer::prepareToPlay() {
    if (!shared_->audio || shared_->audio->frameLength() == 0)
        return false;
    return shared_->node.start(shared_->audio->format);
}

bool AudioFilePlayer::play() {
    // Must come before queuing: opening the output resets the node's timeline, which would throw
    // away buffers queued earlier.
    if (!prepareToPlay())
        return false;
    if (!shared_->scheduled) {
        shared_->loopsLeft = numberOfLoops;
        shared_->scheduleFrom(shared_->startFrame);
        shared_->scheduled = true;
    }
    // Set before the node runs, so that a very short sound's end callback cannot have its false
    // overwritten here.
    shared_->playing = true;
    shared_->node.play();
    return true;
}

void AudioFilePlayer::pause() {
    shared_->node.pause();
    shared_->playing = false;
}

void AudioFilePlayer::stop() {
    shared_->node.stop();
    shared_->node.stopEngine();
    shared_->scheduled = false;
    shared_->startFrame = 0;
    shared_->playing = false;
}

bool AudioFilePlayer::isPlaying() const {
    return shared_->playing;
}

// Leaves playback stopped but the output open. At 24000 Hz, 0.5 s becomes frame 12000; negative
// times count as 0.
void AudioFilePlayer::setCurrentTime(double seconds) {
    shared_->node.stop();
    shared_->scheduled = false;
    const int rate = shared_->audio ? shared_->audio->format.sampleRate : 0;
    shared_->startFrame = qint64(std::max(seconds, 0.0) * rate);
    shared_->playing = false;
}

}  // namespace zeto
