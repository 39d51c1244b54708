/*
 * Creates and starts audio outputs, with a silent clocked output as the fallback for the automatic
 * kind, and passes news of a lost sound server to the process's one observer.
 */
#include "platform/audio/AudioOutput.h"

#include "platform/audio/linux/ClockedNullOutput.h"
#include "platform/audio/linux/PulseAudioOutput.h"
#include "platform/log/Log.h"

#include <mutex>

namespace zeto {

namespace {
std::mutex lossMutex;
std::function<void(bool)> lossObserver;  // guarded by lossMutex
}  // namespace

void observeSoundOutputLoss(std::function<void(bool lost)> observer) {
    std::lock_guard lock(lossMutex);
    lossObserver = std::move(observer);
}

void reportSoundOutputLoss(bool lost) {
    // The observer runs with the lock held, so replacing it waits for a call in progress. An
    // observer that itself calls observeSoundOutputLoss would deadlock.
    std::lock_guard lock(lossMutex);
    if (lossObserver)
        lossObserver(lost);
}

std::unique_ptr<AudioOutput> makeAudioOutput(AudioOutputKind kind) {
    if (kind == AudioOutputKind::clockedNull)
        return std::make_unique<ClockedNullOutput>();
    // The automatic kind starts out as the sound server too; the fallback is made in
    // startAudioOutput.
    return std::make_unique<PulseAudioOutput>();
}

std::unique_ptr<AudioOutput> startAudioOutput(AudioOutputKind kind, const AudioFormat& format,
                                              AudioOutput::Render render,
                                              AudioOutput::Heard heard) {
    auto output = makeAudioOutput(kind);
    // Passed as copies, not moved, because the fallback below needs both callbacks again.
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
