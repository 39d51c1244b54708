#pragma once
#include "platform/audio/PcmBuffer.h"
#include "platform/speech/SpeechUtterance.h"

#include <functional>
#include <memory>

namespace zeto {

// The synthesiser's write-to-buffers mode: an utterance becomes PCM buffers handed over as they
// are made, without being played.
class SpeechBufferSynthesizer {
public:
    // Called on the synthesiser's own thread, in order. A buffer of zero frames ends the
    // utterance; null means the synthesiser failed and nothing more comes.
    using BufferCallback = std::function<void(const PcmBufferPtr& buffer)>;

    virtual ~SpeechBufferSynthesizer() = default;

    // Returns at once; the buffers follow.
    virtual void write(const SpeechUtterance& utterance, BufferCallback callback) = 0;
    // Abandons what is being written: synthesis stops at its next block, and the callback may
    // still be running once but is not called again afterwards.
    virtual void stopWriting() = 0;
};

// Over the process's one espeak-ng worker.
std::unique_ptr<SpeechBufferSynthesizer> makeSpeechBufferSynthesizer();

}  // namespace zeto
