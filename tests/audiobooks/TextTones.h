#pragma once
#include "platform/speech/SpeechBufferSynthesizer.h"

#include <QHash>

#include <chrono>
#include <cmath>
#include <thread>

namespace zeto::test {

// Speaks each utterance at once as a tone whose length and pitch follow from its text, voice and
// rate, so that a book made of them shows any section or sentence out of place, changed or lost.
// `pause`: how long each utterance takes first.
class TextTonesSynthesizer : public SpeechBufferSynthesizer {
public:
    explicit TextTonesSynthesizer(std::chrono::milliseconds pause = {}) : pause_(pause) {}

    void write(const SpeechUtterance& utterance, BufferCallback callback) override {
        if (pause_.count() > 0)
            std::this_thread::sleep_for(pause_);
        const size_t key = size_t(qHash(utterance.text)) ^
                           (size_t(qHash(utterance.voiceIdentifier)) << 1) ^
                           (size_t(utterance.rate * 1000) << 2);
        const int frames = 300 + int(key % 1500);
        const double pitch = 200.0 + double((key >> 12) % 600);
        auto buffer = PcmBuffer::make(AudioFormat{22050, 1}, frames);
        for (int i = 0; i < frames; ++i)
            buffer->channels[0][size_t(i)] = 0.4f * float(std::sin(2 * M_PI * pitch * i / 22050));
        callback(buffer);
        callback(PcmBuffer::make(AudioFormat{22050, 1}, 0));
    }
    void stopWriting() override {}

private:
    std::chrono::milliseconds pause_;
};

}  // namespace zeto::test
