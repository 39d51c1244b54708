// The application's speech worker mode alone, for the conversion's tests. ZETO_TEST_WORKER_VOICE
// chooses its voice: "text-tones" (TextTonesSynthesizer), "slow-text-tones" (the same, 40 ms an
// utterance), anything else the on-device voice.
#include "audiobooks/SectionSpeakers.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/TextTones.h"

#include <QByteArray>

#include <cstdlib>

int main(int argc, char** argv) {
    const QByteArray voice = qgetenv("ZETO_TEST_WORKER_VOICE");
    if (voice == "text-tones" || voice == "slow-text-tones") {
        const std::chrono::milliseconds pause(voice == "text-tones" ? 0 : 40);
        zeto::SpeechAudioRenderer::environment().makeSynthesizer = [pause] {
            return std::make_unique<zeto::test::TextTonesSynthesizer>(pause);
        };
    }
    zeto::SectionSpeech::serveIfAsked(argc, argv);
    return 2;
}

// As in the test programs: sanitizer builds check memory errors, not Qt's process-lifetime
// allocations.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
