// Speech: the routing engine every read speaks through, its warm-up and its fallback notices.
#include "app/AppCoordinator.h"
#include "foundation/Localization.h"
#include "foundation/ServiceEndpoints.h"
#include "platform/log/Log.h"
#include "player/StatusHUD.h"
#include "reading/AudioWarmupPlayer.h"
#include "speech/AudioWarmup.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/TTSEngineFactory.h"

namespace zeto {

namespace {

// The session's warm-up over the speech layer's looping silence.
class SilentWarmupPlayer final : public AudioWarmupPlayer {
public:
    // Keeps a reference only, so the AudioWarmup must outlive every player made over it.
    explicit SilentWarmupPlayer(AudioWarmup& warmup) : warmup_(warmup) {}
    bool isPlaying() const override { return warmup_.isPlaying(); }
    void playFromStart() override { warmup_.playFromStart(); }
    void pause() override { warmup_.pause(); }

private:
    AudioWarmup& warmup_;
};

}  // namespace

// The AudioWarmup is made on the first call and kept by the coordinator; each call returns a new
// thin player over that same one. Pausing through one player therefore pauses the sound for all of
// them, and holding a player does not keep the AudioWarmup alive.
std::shared_ptr<AudioWarmupPlayer> AppCoordinator::makeWarmupPlayer() {
    if (!audioWarmup_)
        audioWarmup_ = std::make_unique<AudioWarmup>(environment_.audioOutput);
    return std::make_shared<SilentWarmupPlayer>(*audioWarmup_);
}

std::function<AppSettings()> AppCoordinator::settingsProvider() {
    QPointer<AppCoordinator> self(this);
    // Reads the store at each call, so a holder sees changed settings without being rebuilt. After
    // the coordinator is gone it gives the defaults.
    return [self] { return self ? self->settingsStore_->settings() : AppSettings::defaults(); };
}

// Built on first use and then reused, so the callbacks below are attached once.
RoutingTTSEngine& AppCoordinator::engine() {
    if (engine_)
        return *engine_;
    const std::optional<CloudTTSDependencies> cloud = cloudDependencies();
    // A registry maker in the environment replaces the standard one entirely; it gets the settings
    // and cloud dependencies, but not the proxy address or the audio output.
    std::shared_ptr<TTSEngineRegistry> registry =
        environment_.makeEngineRegistry
            ? environment_.makeEngineRegistry(settingsProvider(), cloud)
            : makeTTSEngineRegistry(settingsProvider(), cloud, proxyBaseURL(),
                                    environment_.audioOutput);
    engine_ = std::make_shared<RoutingTTSEngine>(registry, settingsProvider(), connectivity(),
                                                 /*recordsSpokenAudio=*/true);
    QPointer<AppCoordinator> self(this);
    engine_->onOfflineFallback = [self] {
        if (self)
            self->announceOfflineFallback();
    };
    engine_->onProviderFallback = [self](const QString& message, TTSFailureReason reason) {
        if (self)
            self->announceProviderFallback(message, reason);
    };
    // Unlike the two callbacks above, this one shows the user nothing: it goes to the telemetry
    // recorder.
    engine_->onCloudFallback = [self](TTSEngineKind kind, const CloudFailure& failure) {
        if (self)
            self->recordSpeechFallback(kind, failure);
    };
    return *engine_;
}

void AppCoordinator::announceOfflineFallback() {
    statusHUD_->show(localizedString(QStringLiteral("Offline, using the on-device voice")),
                     ZRStatusKind::idle, 1.5);
}

// The engine's message is ignored; the text follows from the reason alone. Only signInAgain asks
// the user to do something, and every other reason shares the general wording.
void AppCoordinator::announceProviderFallback(const QString&, TTSFailureReason reason) {
    if (reason == TTSFailureReason::signInAgain)
        statusHUD_->show(localizedString(QStringLiteral(
                             "Using the on-device voice. Sign in again for the premium voice")),
                         ZRStatusKind::idle, 3.0);
    else
        statusHUD_->show(
            localizedString(QStringLiteral("Cloud voice unavailable, using the on-device voice")),
            ZRStatusKind::idle, 2.0);
}

}  // namespace zeto
