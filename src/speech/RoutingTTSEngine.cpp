/*
 * Plays each read on one of several engines and makes them look like one. A read is remembered, an
 * engine is chosen from the settings and the connection, an entry is opened in the spoken-audio
 * log, and the text is passed on. The engines' callbacks return through relays that drop reports
 * from an engine that is no longer active. When a cloud engine fails, the remembered read
 * continues on-device: whole if no audio had started, otherwise from the failed offset. A read
 * falls back at most once.
 */
#include "speech/RoutingTTSEngine.h"

#include <QPointer>
#include <algorithm>

#include "foundation/SpeechRate.h"
#include "platform/log/Log.h"
#include "speech/CloudReadControls.h"
#include "speech/TTSFailureReporting.h"

namespace zeto {

namespace {
QByteArray kindName(TTSEngineKind kind) {
    return rawValue(kind).toUtf8();
}
bool isBlank(QStringView text) {
    return text.trimmed().isEmpty();
}
// Where a read starts and which voices speak it, for the log: never the text itself.
QByteArray runsSummary(const QList<SpeechRun>& runs) {
    // Each voice is listed once, in order of first use: runs with voices A, B, A starting at 120
    // give "from=120 voices=A,B".
    QStringList voices;
    for (const SpeechRun& run : runs) {
        const QString voice = run.voice ? run.voice->identifier : QStringLiteral("default");
        if (!voices.contains(voice))
            voices.append(voice);
    }
    return QStringLiteral("from=%1 voices=%2")
        .arg(runs.isEmpty() ? 0 : runs.first().globalOffset)
        .arg(voices.join(QLatin1Char(',')))
        .toUtf8();
}
}  // namespace

// Without a connectivity source the network counts as present, so the offline fallback never
// applies. The on-device engine is active from the start, which gives calls such as stop or
// isSpeaking a target before the first read.
RoutingTTSEngine::RoutingTTSEngine(std::shared_ptr<TTSEngineRegistry> registry,
                                   SettingsProvider settingsProvider,
                                   std::shared_ptr<ConnectivityProviding> connectivity,
                                   bool recordsSpokenAudio)
    : spokenLog_(recordsSpokenAudio),
      registry_(std::move(registry)),
      settingsProvider_(std::move(settingsProvider)),
      connectivity_(connectivity ? std::move(connectivity)
                                 : std::make_shared<AlwaysOnlineConnectivity>()),
      active_(registry_->onDevice().engine) {
    // Wired once for all engines, so a later switch only has to change active_.
    for (const std::shared_ptr<TTSEngine>& engine : registry_->distinctEngines()) wire(engine);
}

RoutingTTSEngine::~RoutingTTSEngine() = default;

void RoutingTTSEngine::wire(const std::shared_ptr<TTSEngine>& engine) {
    // The engines are shared and may outlive this router, so their callbacks must not hold a plain
    // pointer to it.
    QPointer<RoutingTTSEngine> self(this);
    QPointer<TTSEngine> source(engine.get());
    // Each relay acts only while both exist and the reporter is the active engine.
    auto live = [self, source]() -> RoutingTTSEngine* {
        if (!self || !source || !self->isActive(source.data()))
            return nullptr;
        return self.data();
    };
    engine->onWordBoundary = [live](TextRange range, double seconds) {
        if (RoutingTTSEngine* router = live()) {
            // The log is updated before the listener is called, so a listener that asks for the
            // spoken pieces finds this word included.
            router->spokenLog_.noteSpoken(range.location, range.length);
            if (router->onWordBoundary)
                router->onWordBoundary(range, seconds);
        }
    };
    engine->onFinish = [live] {
        if (RoutingTTSEngine* router = live()) {
            router->spokenLog_.finishUtterance();
            if (router->onFinish)
                router->onFinish();
        }
    };
    engine->onSpeechStarted = [live] {
        if (RoutingTTSEngine* router = live()) {
            // From here on handleError no longer replays the read from its beginning.
            router->speechStarted_ = true;
            if (router->onSpeechStarted)
                router->onSpeechStarted();
        }
    };
    engine->onError = [live](const QString& message) {
        if (RoutingTTSEngine* router = live())
            router->handleError(message);
    };
    // An engine without these controls yields null here and simply has no segment or mid-read
    // failure callbacks.
    if (auto* cloud = dynamic_cast<CloudReadControls*>(engine.get())) {
        cloud->onSegmentStarted = [live](SpokenAudioLog::MP3Provider mp3, float rate) {
            if (RoutingTTSEngine* router = live())
                router->spokenLog_.appendSegment(std::move(mp3), rate);
        };
        cloud->onFailedAfterStart = [live](int offset, const QString& message) {
            if (RoutingTTSEngine* router = live())
                router->handleFailedAfterStart(offset, message);
        };
    }
    if (auto* reporting = dynamic_cast<TTSFailureReporting*>(engine.get())) {
        reporting->onFailureReason = [live](TTSFailureReason reason) {
            // Held until an error report takes it, so an engine has to give the reason before the
            // error; otherwise the error goes out with the reason "other".
            if (RoutingTTSEngine* router = live())
                router->pendingFailure_ = reason;
        };
        reporting->onCloudFailure = [live](const CloudFailure& failure) {
            if (RoutingTTSEngine* router = live())
                router->pendingCloudFailure_ = failure;
        };
    }
}

bool RoutingTTSEngine::isOnDevice(const TTSEngine* engine) const {
    return engine == registry_->onDevice().engine.get();
}

bool RoutingTTSEngine::isSpeaking() const {
    return active_->isSpeaking();
}
bool RoutingTTSEngine::isPaused() const {
    return active_->isPaused();
}

// On-device speech uses the general rate, another engine the rate stored for its provider kind. If
// the settings now select a different engine than the one asked about, as after a change of
// provider during a read, the fallback is returned.
float RoutingTTSEngine::rateOf(const TTSEngine* engine, float fallback) const {
    const AppSettings settings = settingsProvider_();
    if (isOnDevice(engine))
        return settings.speechRate;
    const TTSProviderDescriptor chosen = registry_->select(settings);
    if (chosen.engine.get() != engine)
        return fallback;
    return settings.speechRateFor(chosen.kind);
}

void RoutingTTSEngine::chooseEngine(float rate) {
    const TTSProviderDescriptor chosen = registry_->select(settingsProvider_());
    // The last test matters when the selected engine already is the on-device one: there is
    // nothing to switch, and no offline notice is given.
    const bool offline =
        chosen.requiresNetwork && !connectivity_->isOnline() && !isOnDevice(chosen.engine.get());
    const std::shared_ptr<TTSEngine> next = offline ? registry_->onDevice().engine : chosen.engine;
    // Only a change of engine stops the old one here; a new read on the same engine is left to
    // that engine's own speak call.
    if (active_ != next) {
        if (active_->isSpeaking() || active_->isPaused())
            qCInfo(log::tts(), "Engine crossover while speaking: %s → %s — stopping the old engine",
                   kindName(activeKind_).constData(), kindName(chosen.kind).constData());
        active_->stop();
    }
    active_ = next;
    activeKind_ = offline ? TTSEngineKind::onDevice : chosen.kind;
    activeRequiresNetwork_ = offline ? false : chosen.requiresNetwork;
    // Each read starts with a clean record. A leftover flag could block its fallback, and a
    // leftover failure would be attached to an unrelated error.
    speechStarted_ = false;
    fellBack_ = false;
    pendingFailure_ = TTSFailureReason::other;
    pendingCloudFailure_.reset();
    // Must follow the assignment of active_, because the rate depends on the engine that will
    // play.
    lastRate_ = rateOf(active_.get(), rate);
    if (offline && onOfflineFallback)
        onOfflineFallback();
}

void RoutingTTSEngine::speakRuns(const QList<SpeechRun>& runs, float rate) {
    // Comes before chooseEngine, which may stop the old engine and with it end the playback whose
    // position is wanted.
    notePlayPosition();
    // Exactly one of lastRuns_ and lastSingle_ is set after a read begins, which tells the
    // fallback in which form to repeat it.
    lastRuns_ = runs;
    lastSingle_.reset();
    chooseEngine(rate);
    // Needs the kind and rate settled by chooseEngine, and precedes the speaking so that callbacks
    // raised at once find the new entry open.
    spokenLog_.beginUtterance(activeKind_, runs, lastRate_);
    qCDebug(log::tts(), "speak runs=%ld (%s) %s", long(runs.size()),
            kindName(activeKind_).constData(), runsSummary(runs).constData());
    active_->speakRuns(runs, lastRate_);
}

void RoutingTTSEngine::speak(const QString& text, const std::optional<VoiceID>& voice, float rate) {
    notePlayPosition();
    lastSingle_ = std::make_pair(text, voice);
    lastRuns_.reset();
    chooseEngine(rate);
    // A single text is logged as one run at offset 0, the same form handleFailedAfterStart builds
    // when it has to cut the text.
    spokenLog_.beginUtterance(activeKind_, {SpeechRun{text, voice, 0, TextScript::neutral}},
                              lastRate_);
    qCDebug(log::tts(), "speak (%s) voice=%s", kindName(activeKind_).constData(),
            voice ? qUtf8Printable(voice->identifier) : "default");
    active_->speak(text, voice, lastRate_);
}

void RoutingTTSEngine::pause() {
    qCDebug(log::tts(), "pause (%s)", kindName(activeKind_).constData());
    active_->pause();
}

void RoutingTTSEngine::resume() {
    qCDebug(log::tts(), "resume (%s)", kindName(activeKind_).constData());
    active_->resume();
}

void RoutingTTSEngine::stop() {
    qCDebug(log::tts(), "stop (%s)", kindName(activeKind_).constData());
    // Noted while the engine still counts as speaking or paused, since notePlayPosition skips an
    // idle one.
    notePlayPosition();
    active_->stop();
}

bool RoutingTTSEngine::seekToCharacter(int offset) {
    // False leaves the read as it is: the caller has to start a new one from the wanted position.
    const bool moved = active_->seekToCharacter(offset);
    qCDebug(log::tts(), "seek (%s) -> %s", kindName(activeKind_).constData(),
            moved ? "seeked" : "re-speak needed");
    return moved;
}

void RoutingTTSEngine::prewarm() {
    // Warms the engine the settings name now, which need not be the active one; the active read is
    // not touched.
    const TTSProviderDescriptor chosen = registry_->select(settingsProvider_());
    if (chosen.requiresNetwork && connectivity_->isOnline())
        chosen.engine->prewarm();
}

bool RoutingTTSEngine::willUseNetwork() const {
    return registry_->select(settingsProvider_()).requiresNetwork && connectivity_->isOnline();
}

void RoutingTTSEngine::notePlayPosition() {
    auto* cloud = dynamic_cast<CloudReadControls*>(active_.get());
    if (cloud && (active_->isSpeaking() || active_->isPaused()))
        spokenLog_.notePlayed(cloud->playbackSeconds());
}

// Speed relative to the default rate, held between 0.5 and 2: three times the default gives 2, a
// quarter of it gives 0.5. A rate of zero or less counts as normal speed.
float RoutingTTSEngine::playbackFactor(float rate) {
    if (rate <= 0 || defaultSpeechRate <= 0)
        return 1.0f;
    return std::clamp(rate / defaultSpeechRate, 0.5f, 2.0f);
}

bool RoutingTTSEngine::applyRate() {
    auto* cloud = dynamic_cast<CloudReadControls*>(active_.get());
    // Without cloud controls nothing changes, not even lastRate_, and false tells the caller so.
    if (!cloud)
        return false;
    lastRate_ = rateOf(active_.get(), lastRate_);
    const float factor = playbackFactor(lastRate_);
    // The change is logged with the seconds played so far, before the new factor takes effect, so
    // the log can tell the audio before it from the audio after.
    if (active_->isSpeaking() || active_->isPaused())
        if (std::optional<double> seconds = cloud->playbackSeconds())
            spokenLog_.noteRateChange(factor, *seconds);
    cloud->applyPlaybackRate(factor);
    return true;
}

QList<SpokenAudioLog::Piece> RoutingTTSEngine::spokenAudioPieces() const {
    std::optional<double> position;
    auto* cloud = dynamic_cast<CloudReadControls*>(active_.get());
    if (cloud && (active_->isSpeaking() || active_->isPaused()))
        position = cloud->playbackSeconds();
    return spokenLog_.pieces(position);
}

// Reads and clears together, so one failure's cause accompanies at most one error.
std::pair<TTSFailureReason, std::optional<CloudFailure>> RoutingTTSEngine::takePendingFailure() {
    auto taken = std::make_pair(pendingFailure_, pendingCloudFailure_);
    pendingFailure_ = TTSFailureReason::other;
    pendingCloudFailure_.reset();
    return taken;
}

// Does not stop the failed engine; once active_ has changed, the relays ignore what it still
// reports. The rate becomes the general one, because a provider's own rate does not apply
// on-device.
void RoutingTTSEngine::switchToOnDevice() {
    fellBack_ = true;
    active_ = registry_->onDevice().engine;
    activeKind_ = TTSEngineKind::onDevice;
    activeRequiresNetwork_ = false;
    lastRate_ = settingsProvider_().speechRate;
}

void RoutingTTSEngine::handleError(const QString& message) {
    const auto [reason, failure] = takePendingFailure();
    // A full replay is allowed only while nothing has been heard, since otherwise the listener
    // would hear the beginning twice. It also needs a remembered read and a fallback not yet used.
    const bool fallsBack = activeRequiresNetwork_ && !speechStarted_ && !fellBack_ &&
                           !isOnDevice(active_.get()) && (lastRuns_ || lastSingle_);
    if (!fallsBack) {
        qCCritical(log::tts(), "Speech error surfaced to the user: %s", qUtf8Printable(message));
        if (onError)
            onError(message);
        return;
    }
    qCCritical(log::tts(), "Cloud voice failed before any audio — falling back to on-device: %s",
               qUtf8Printable(message));
    // Saved before the switch overwrites activeKind_, because onCloudFallback names the engine
    // that failed.
    const TTSEngineKind failed = activeKind_;
    switchToOnDevice();
    if (lastRuns_) {
        spokenLog_.beginUtterance(TTSEngineKind::onDevice, *lastRuns_, lastRate_);
        active_->speakRuns(*lastRuns_, lastRate_);
    } else {
        spokenLog_.beginUtterance(
            TTSEngineKind::onDevice,
            {SpeechRun{lastSingle_->first, lastSingle_->second, 0, TextScript::neutral}},
            lastRate_);
        active_->speak(lastSingle_->first, lastSingle_->second, lastRate_);
    }
    // Called after the on-device read was started, so listeners already find the router on its new
    // engine.
    if (onProviderFallback)
        onProviderFallback(message, reason);
    if (failure && onCloudFallback)
        onCloudFallback(failed, *failure);
}

void RoutingTTSEngine::handleFailedAfterStart(int offset, const QString& message) {
    const auto [reason, failure] = takePendingFailure();
    QList<SpeechRun> runs;
    if (lastRuns_)
        runs = *lastRuns_;
    else if (lastSingle_)
        runs = {SpeechRun{lastSingle_->first, lastSingle_->second, 0, TextScript::neutral}};
    // Empty when the failure came after the last speakable text, which decides below between a
    // finish and an error.
    const QList<SpeechRun> rest = runsFromOffset(runs, offset);
    if (!fellBack_ && !rest.isEmpty()) {
        qCCritical(log::tts(),
                   "Cloud voice failed mid-read — continuing on-device from offset %ld: %s",
                   long(offset), qUtf8Printable(message));
        // Closes the cloud engine's entry before the rest is logged under the on-device kind and
        // rate.
        spokenLog_.finishUtterance();
        const TTSEngineKind failed = activeKind_;
        switchToOnDevice();
        // The rest becomes the remembered read. Its runs keep their offsets in the whole text, so
        // reported word positions still fit the original.
        lastRuns_ = rest;
        lastSingle_.reset();
        spokenLog_.beginUtterance(TTSEngineKind::onDevice, rest, lastRate_);
        active_->speakRuns(rest, lastRate_);
        if (onProviderFallback)
            onProviderFallback(message, reason);
        if (failure && onCloudFallback)
            onCloudFallback(failed, *failure);
        return;
    }
    spokenLog_.finishUtterance();
    // With nothing left to speak, the listener has heard it all and gets a normal finish; an error
    // is reported only if text remains and the fallback was already used.
    if (rest.isEmpty()) {
        if (onFinish)
            onFinish();
    } else if (onError) {
        onError(message);
    }
}

QList<SpeechRun> RoutingTTSEngine::runsFromOffset(const QList<SpeechRun>& runs, int offset) {
    QList<SpeechRun> result;
    for (const SpeechRun& run : runs) {
        // With offset 12, a run of 10 characters at 0 gives 12 and is skipped; a run of 8
        // characters at 10 gives 2 and keeps its last 6 characters, now at offset 12.
        const int local = offset - run.globalOffset;
        if (local >= run.text.size())
            continue;
        // Zero or negative means the run starts at or after the offset, so it is kept whole.
        if (local < 1) {
            result.push_back(run);
            continue;
        }
        const QString remainder = run.text.mid(local);
        // A cut that leaves only white space is dropped, so a failure in the trailing blanks of
        // the last run counts as a finished read.
        if (isBlank(remainder))
            continue;
        result.push_back(SpeechRun{remainder, run.voice, offset, run.script});
    }
    return result;
}

}  // namespace zeto
