/*
 * Gives every engine its defaults: plain text goes out as a single run, seeking is declined,
 * prewarming does nothing.
 */
#include "speech/TTSEngine.h"

namespace zeto {

void TTSEngine::speak(const QString& text, const std::optional<VoiceID>& voice, float rate) {
    speakRuns({SpeechRun{text, voice, 0, TextScript::neutral}}, rate);
}

bool TTSEngine::seekToCharacter(int) {
    return false;
}

void TTSEngine::prewarm() {}

}  // namespace zeto
