#pragma once
#include "platform/audio/AudioFormat.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace zeto {

// What `render` made of a block: frames to write; frames to write once audio written earlier and
// not yet heard is dropped; or nothing to write yet, when the output writes nothing and asks again
// shortly (a block of filler would go out ahead of the first sound and delay it).
enum class RenderedBlock { frames, framesAfterDrop, nothing };

// A sound device fed from an audio thread of its own. The output pulls interleaved float frames
// from `render`. After every block, and every answer of nothing, it reports through `heard` how
// many output frames have really been heard since start (written minus what still waits in the
// device).
class AudioOutput {
public:
    using Render = std::function<RenderedBlock(float* interleaved, int frames)>;
    using Heard = std::function<void(qint64 heardFrames)>;

    virtual ~AudioOutput() = default;

    // False when the device cannot be opened; nothing runs then.
    virtual bool start(const AudioFormat& format, Render render, Heard heard) = 0;
    // Ends the audio thread; audio not yet heard is dropped.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual QString name() const = 0;
};

// Told from the audio thread when the sound server goes away mid-play (true) and when it is back
// (false). One observer for the process; none by default.
void observeSoundOutputLoss(std::function<void(bool lost)> observer);
void reportSoundOutputLoss(bool lost);

enum class AudioOutputKind {
    automatic,    // the sound server, else the clocked null output
    soundServer,  // PulseAudio (or PipeWire's PulseAudio service)
    clockedNull,  // consumes frames at real-time rate, plays nothing
};

std::unique_ptr<AudioOutput> makeAudioOutput(AudioOutputKind kind);

// Starts an output of the kind; `automatic` falls back to the clocked null output at once when no
// sound server answers. Null when even that fails.
std::unique_ptr<AudioOutput> startAudioOutput(AudioOutputKind kind, const AudioFormat& format,
                                              AudioOutput::Render render, AudioOutput::Heard heard);

}  // namespace zeto
