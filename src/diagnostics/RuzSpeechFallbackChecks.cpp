/*
 * Checks what happens to a read when the cloud voice fails: whether the on-device engine takes
 * over and which failure is reported. runSpeechFallbackScenario wires a scripted cloud engine and
 * a fake on-device one into a router, speaks once, lets the event loop run and returns what the
 * callbacks saw. The checks then feed it request errors, unusable audio and a local error; only
 * the request errors may reach onCloudFallback.
 */
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSharedFakes.h"
#include "diagnostics/RuzSpeechFakes.h"
#include "diagnostics/RuzSpeechFallbackChecks.h"
#include "recognition/OCRError.h"
#include "speech/CloudFailureTaxonomy.h"
#include "speech/CloudTTSEngine.h"
#include "speech/ProxyTTSClient.h"

namespace zeto::RuzSelfTest {

namespace {

// A cloud engine whose whole-audio step throws its error, else yields its segments.
class ThrowingCloudTTSEngine : public CloudTTSEngine {
public:
    ThrowingCloudTTSEngine(std::exception_ptr error, QList<CloudAudioSegment> segments)
        : CloudTTSEngine(AudioOutputKind::clockedNull),
          error_(std::move(error)),
          segments_(std::move(segments)) {}

protected:
    // Copies both members into the closure, so the producer does not depend on the engine still
    // being alive when it runs.
    SegmentProducer segmentProducer() override {
        const std::exception_ptr error = error_;
        const QList<CloudAudioSegment> segments = segments_;
        return [error, segments](const QList<SpeechRun>&, float, const CancelFlag&) {
            if (error)
                std::rethrow_exception(error);
            return segments;
        };
    }

private:
    std::exception_ptr error_;
    QList<CloudAudioSegment> segments_;
};

}  // namespace

SpeechFallback runSpeechFallbackScenario(const std::exception_ptr& error,
                                         const QList<CloudAudioSegment>& segments) {
    auto onDevice = std::make_shared<FakeTTS>();
    auto cloud = std::make_shared<ThrowingCloudTTSEngine>(error, segments);
    cloud->player().isMuted = true;
    auto registry = std::make_shared<TTSEngineRegistry>(
        TTSProviderDescriptor{TTSEngineKind::onDevice, onDevice, false, alwaysTrue},
        QList<TTSProviderDescriptor>{{TTSEngineKind::cloudBest, cloud, true, alwaysTrue}});
    AppSettings settings = AppSettings::defaults();
    settings.ttsEngine = TTSEngineKind::cloudBest;
    RoutingTTSEngine router(
        registry, [settings] { return settings; }, nullptr, false);
    SpeechFallback outcome;
    // Set before speak so that no report is missed. kind and failure stay unset when this is not
    // called, which the checks below use as proof that nothing was reported.
    router.onCloudFallback = [&](TTSEngineKind kind, const CloudFailure& failure) {
        outcome.kind = kind;
        outcome.failure = failure;
    };
    router.onProviderFallback = [&](const QString&, TTSFailureReason reason) {
        outcome.reason = reason;
    };
    router.speak(QStringLiteral("hello"), VoiceID{QString()}, 0.5f);
    // Keeps the event loop turning for a fixed 500 ms, so that work queued by speak can finish; a
    // fallback that came later would be missing from outcome. The speak count is read only after
    // this.
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    outcome.onDeviceSpeaks = onDevice->speakCount;
    return outcome;
}

void runSpeechFallbackReportChecks() {
    using Error = ProxyTTSClient::ProxyTTSError;
    const SpeechFallback paid =
        runSpeechFallbackScenario(std::make_exception_ptr(Error::server(402)), {});
    const CloudFailure expected402 = cloudFailureForStatus(402);
    check(QStringLiteral("a cloud-voice 402 reaches onCloudFallback as cloudBest + 402"),
          paid.kind == TTSEngineKind::cloudBest && paid.failure == expected402);
    check(QStringLiteral("…the read carried on on-device"), paid.onDeviceSpeaks == 1);

    // Without a response there is no status code, so the expected failure carries nullopt.
    const SpeechFallback slow = runSpeechFallbackScenario(
        std::make_exception_ptr(Error::timeout(QStringLiteral("slow"))), {});
    check(QStringLiteral("a cloud-voice timeout reaches onCloudFallback as timeout, no status"),
          slow.failure == CloudFailure{CloudFailure::Cause::timeout, std::nullopt} &&
              slow.reason == TTSFailureReason::other);

    // With no error the producer returns the empty list, so the fallback starts from a successful
    // request that gave nothing to play.
    const SpeechFallback empty = runSpeechFallbackScenario(nullptr, {});
    check(QStringLiteral("an empty 200 (noAudio) falls back on-device without an "
                         "engine_fallback_local"),
          empty.onDeviceSpeaks == 1 && !empty.kind && !empty.failure);

    // Here the segment list is not empty, so the trouble shows only when the bytes are decoded.
    const SpeechFallback garbage =
        runSpeechFallbackScenario(nullptr, {CloudAudioSegment{QByteArray("not an mp3"), {}}});
    check(QStringLiteral("an unplayable first segment falls back on-device without one either"),
          garbage.onDeviceSpeaks == 1 && !garbage.kind && !garbage.failure);

    // OCRError stands for an error that did not come from the voice request: the read still moves
    // on-device, but no cloud failure may be recorded.
    const SpeechFallback local = runSpeechFallbackScenario(
        std::make_exception_ptr(OCRError::requestFailed(QStringLiteral("local"))), {});
    check(QStringLiteral("a local error from the engine is not a failed request"),
          local.onDeviceSpeaks == 1 && !local.failure);
}

}  // namespace zeto::RuzSelfTest
