#pragma once
#include <QSet>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include "app/foundation/TTSEngineKind.h"
#include "speech/CloudFailure.h"
#include "speech/CloudUsageKind.h"
#include "speech/ProxyTTSTier.h"
#include "telemetry/TelemetryProperties.h"

namespace zeto {

// One speech fallback of a read, as remembered so that it is reported once per read.
struct FallbackKey {
    CloudUsageKind kind = CloudUsageKind::tts;
    ProxyTTSTier engine = ProxyTTSTier::medium;
    CloudFailure::Cause cause = CloudFailure::Cause::other;

    bool operator==(const FallbackKey&) const = default;
};
size_t qHash(const FallbackKey& key, size_t seed = 0);

// Turns a cloud failure that fell back to local speech or recognition into an
// "engine_fallback_local" event: a speech fallback once per engine and cause within a read, every
// recognition fallback. Main thread only.
class CloudFallbackRecorder {
public:
    // The event sink (the telemetry service's record, through a weak reference).
    std::function<void(const QString& name, const TelemetryPropertyMap& properties)> capture;
    QSet<FallbackKey> sessionFallbacks;

    void recordFallback(CloudUsageKind kind, ProxyTTSTier engine, CloudFailure::Cause cause,
                        std::optional<int> httpStatus);
    // A new read: every speech fallback may be reported again.
    void beginRead();

    // The routing engine's report: nothing for the on-device engine; the standard and premium
    // cloud voices are the "medium" and "best" engines.
    void recordSpeechFallback(TTSEngineKind kind, const CloudFailure& failure);
    // The settings-driven recogniser's report: nothing when its task was cancelled or the error
    // is no failed request; otherwise the premium recogniser's failure.
    void recordRecognitionFallback(const std::exception_ptr& error, bool taskCancelled);
};

}  // namespace zeto
