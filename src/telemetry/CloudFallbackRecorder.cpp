/*
 * Turns cloud failures into telemetry events. The speech and recognition entry points filter out
 * what does not count and pass the rest to recordFallback, which drops repeated speech failures
 * and sends the event to the capture callback. beginRead must run at the start of each read, as it
 * empties the set of failures already seen.
 */
#include "telemetry/CloudFallbackRecorder.h"

#include "speech/CloudFailureTaxonomy.h"

namespace zeto {

size_t qHash(const FallbackKey& key, size_t seed) {
    return qHashMulti(seed, static_cast<int>(key.kind), static_cast<int>(key.engine),
                      static_cast<int>(key.cause));
}

void CloudFallbackRecorder::recordFallback(CloudUsageKind kind, ProxyTTSTier engine,
                                           CloudFailure::Cause cause,
                                           std::optional<int> httpStatus) {
    // The key is stored before capture is tested, so a failure met without a sink still counts as
    // seen. The HTTP status is not part of it: 500 and then 503 with the same engine and cause
    // give one event, carrying 500.
    if (kind == CloudUsageKind::tts) {
        const FallbackKey key{kind, engine, cause};
        if (sessionFallbacks.contains(key))
            return;
        sessionFallbacks.insert(key);
    }
    if (!capture)
        return;
    const QHash<QString, QString> payload = engineFallbackPayload(kind, engine, cause, httpStatus);
    TelemetryPropertyMap properties;
    for (auto it = payload.cbegin(); it != payload.cend(); ++it)
        properties.insert(it.key(), it.value());
    capture(QStringLiteral("engine_fallback_local"), properties);
}

void CloudFallbackRecorder::beginRead() {
    sessionFallbacks.clear();
}

void CloudFallbackRecorder::recordSpeechFallback(TTSEngineKind kind, const CloudFailure& failure) {
    if (kind == TTSEngineKind::onDevice)
        return;
    // Every cloud kind other than cloudBest is counted as medium.
    const ProxyTTSTier tier =
        kind == TTSEngineKind::cloudBest ? ProxyTTSTier::best : ProxyTTSTier::medium;
    recordFallback(CloudUsageKind::tts, tier, failure.cause, failure.httpStatus);
}

void CloudFallbackRecorder::recordRecognitionFallback(const std::exception_ptr& error,
                                                      bool taskCancelled) {
    if (taskCancelled)
        return;
    if (const std::optional<CloudFailure> failure = cloudFailureOf(error))
        recordFallback(CloudUsageKind::ocr, ProxyTTSTier::best, failure->cause,
                       failure->httpStatus);
}

}  // namespace zeto
