#pragma once
#include "audiobooks/SpeechAudioRenderer.h"
#include "platform/speech/fake/ScriptedSpeechBufferSynthesizer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace zeto::test {

// The renderers speak with scripted synthesisers (each 0.3 s of tone per utterance unless told
// otherwise) and short time limits while the fixture lives.
class ScriptedVoice : public ::testing::Test {
protected:
    void SetUp() override {
        saved = SpeechAudioRenderer::environment();
        SpeechAudioRenderer::environment().minimumTimeoutSeconds = 5;
        speakWith({});
    }
    void TearDown() override { SpeechAudioRenderer::environment() = saved; }

    void speakWith(ScriptedSpeechBufferSynthesizer::Script script) {
        SpeechAudioRenderer::environment().makeSynthesizer = [this, script] {
            const int index = synthesizersMade.fetch_add(1);
            if (onSynthesizer)
                onSynthesizer(index);
            return std::make_unique<ScriptedSpeechBufferSynthesizer>(script);
        };
    }

    SpeechAudioRenderer::Environment saved;
    std::atomic<int> synthesizersMade = 0;
    // Called on the rendering thread as each synthesiser is made (one per section or piece).
    std::function<void(int index)> onSynthesizer;
};

}  // namespace zeto::test
