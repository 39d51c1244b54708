#pragma once
#include <functional>
#include <memory>
#include <tuple>

#include "speech/ConnectivityProviding.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/TTSEngine.h"

namespace zeto::RuzSelfTest {

// A speech engine that only counts what it is asked to do.
class FakeTTS : public TTSEngine {
public:
    bool speaking = false;
    bool paused = false;
    int speakCount = 0;
    int resumeCount = 0;
    std::function<void()> onSpeakInvoked;

    bool isSpeaking() const override { return speaking; }
    bool isPaused() const override { return paused; }
    void speak(const QString&, const std::optional<VoiceID>&, float) override {
        ++speakCount;
        if (onSpeakInvoked)
            onSpeakInvoked();
    }
    void speakRuns(const QList<SpeechRun>&, float) override {
        ++speakCount;
        paused = false;
        if (onSpeakInvoked)
            onSpeakInvoked();
    }
    void pause() override {}
    void resume() override { ++resumeCount; }
    void stop() override {}
};

class FakeConnectivity : public ConnectivityProviding {
public:
    explicit FakeConnectivity(bool online) : online(online) {}
    bool online;
    bool isOnline() const override { return online; }
};

struct FakeRouter {
    std::shared_ptr<FakeTTS> onDevice;
    std::shared_ptr<FakeTTS> cloud;
    std::shared_ptr<RoutingTTSEngine> engine;
};

// A routing engine over two fakes whose settings ask for the best cloud voice; the log is off.
FakeRouter makeFakeRouter(bool online);

}  // namespace zeto::RuzSelfTest
