#pragma once
#include <QList>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/AppSettings.h"
#include "speech/CloudFailure.h"
#include "speech/ConnectivityProviding.h"
#include "speech/NetworkWaitProbe.h"
#include "speech/SpokenAudioLog.h"
#include "speech/TTSEngine.h"
#include "speech/TTSEngineRegistry.h"
#include "speech/TTSFailureReason.h"

namespace zeto {

// The engine every reader holds: asks the registry which engine speaks each read, relays only the
// active engine's callbacks, carries a failed or unreachable cloud read on with the on-device
// engine, and keeps the log of what was heard.
class RoutingTTSEngine : public TTSEngine, public NetworkWaitProbe {
public:
    using SettingsProvider = std::function<AppSettings()>;

    RoutingTTSEngine(std::shared_ptr<TTSEngineRegistry> registry, SettingsProvider settingsProvider,
                     std::shared_ptr<ConnectivityProviding> connectivity, bool recordsSpokenAudio);
    ~RoutingTTSEngine() override;

    // The settings chose a network voice but the network is down.
    std::function<void()> onOfflineFallback;
    // A cloud voice failed and the on-device voice carries the read on.
    std::function<void(const QString&, TTSFailureReason)> onProviderFallback;
    // Same moment, when the cloud engine also classified the request's failure.
    std::function<void(TTSEngineKind, const CloudFailure&)> onCloudFallback;

    bool isSpeaking() const override;
    bool isPaused() const override;
    void speak(const QString& text, const std::optional<VoiceID>& voice, float rate) override;
    void speakRuns(const QList<SpeechRun>& runs, float rate) override;
    void pause() override;
    void resume() override;
    void stop() override;
    bool seekToCharacter(int offset) override;
    void prewarm() override;
    bool willUseNetwork() const override;

    // Applies the settings' rate to a running cloud read; false when the active engine is not a
    // cloud engine.
    bool applyRate();
    QList<SpokenAudioLog::Piece> spokenAudioPieces() const;
    SpokenAudioLog& spokenLog() { return spokenLog_; }
    const SpokenAudioLog& spokenLog() const { return spokenLog_; }
    TTSEngineKind activeKind() const { return activeKind_; }

    // The runs from a UTF-16 offset of the whole text on.
    static QList<SpeechRun> runsFromOffset(const QList<SpeechRun>& runs, int offset);
    // A rate on the synthesiser's scale as a cloud playback factor, 0.5 to 2.0.
    static float playbackFactor(float rate);

private:
    void wire(const std::shared_ptr<TTSEngine>& engine);
    bool isActive(const TTSEngine* engine) const { return engine == active_.get(); }
    bool isOnDevice(const TTSEngine* engine) const;
    float rateOf(const TTSEngine* engine, float fallback) const;
    void chooseEngine(float rate);
    void notePlayPosition();
    void switchToOnDevice();
    void handleError(const QString& message);
    void handleFailedAfterStart(int offset, const QString& message);
    std::pair<TTSFailureReason, std::optional<CloudFailure>> takePendingFailure();

    SpokenAudioLog spokenLog_;
    std::shared_ptr<TTSEngineRegistry> registry_;
    SettingsProvider settingsProvider_;
    std::shared_ptr<ConnectivityProviding> connectivity_;
    std::shared_ptr<TTSEngine> active_;
    TTSEngineKind activeKind_ = TTSEngineKind::onDevice;
    bool activeRequiresNetwork_ = false;
    bool speechStarted_ = false;
    bool fellBack_ = false;
    std::optional<QList<SpeechRun>> lastRuns_;
    std::optional<std::pair<QString, std::optional<VoiceID>>> lastSingle_;
    float lastRate_ = 0;
    TTSFailureReason pendingFailure_ = TTSFailureReason::other;
    std::optional<CloudFailure> pendingCloudFailure_;
};

}  // namespace zeto
