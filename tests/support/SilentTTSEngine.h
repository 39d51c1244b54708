#pragma once
#include <QList>

#include "speech/TTSEngine.h"

namespace zeto::test {

// A voice that makes no sound and keeps what it is asked to say; word callbacks are the test's.
class SilentTTSEngine : public TTSEngine {
public:
    QList<QList<SpeechRun>> spoken;
    bool isSpeaking() const override { return !spoken.isEmpty(); }
    bool isPaused() const override { return false; }
    void speakRuns(const QList<SpeechRun>& runs, float) override { spoken.append(runs); }
    void pause() override {}
    void resume() override {}
    void stop() override {}
};

}  // namespace zeto::test
