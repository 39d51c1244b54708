#include "platform/audio/AudioOutput.h"

#include "platform/audio/linux/ClockedNullOutput.h"
#include "platform/audio/linux/PulseAudioOutput.h"
#include "platform/log/Log.h"

namespace zeto {

std::unique_ptr<AudioOutput> makeAudioOutput(AudioOutputKind kind) {
    if (kind == AudioOutputKind::clockedNull)
        return std::make_unique<ClockedNullOutput>();
    return std::make_unique<PulseAudioOutput>();
}

std::unique_ptr<AudioOutput> startAudioOutput(AudioOutputKind kind, const AudioFormat& format,
                                              AudioOutput::Render render,
                                              AudioOutput::Heard heard) {
    auto output = makeAudioOutput(kind);
    if (output->start(format, render, heard))
        return output;
    if (kind != AudioOutputKind::automatic)
        return nullptr;
    qCInfo(log::tts(), "No sound server answered; audio goes to the clocked null output");
    output = makeAudioOutput(AudioOutputKind::clockedNull);
    if (output->start(format, render, heard))
        return output;
    return nullptr;
}

}  // namespace zeto
