#pragma once
#include <QList>
#include <exception>
#include <optional>

#include "foundation/TTSEngineKind.h"
#include "speech/CloudAudioTypes.h"
#include "speech/CloudFailure.h"
#include "speech/TTSFailureReason.h"

// The speech half of the cloud fallback reporting checks, run inside the telemetry contract
// section of the extended self-test.
namespace zeto::RuzSelfTest {

// What one speech scenario reported.
struct SpeechFallback {
    std::optional<TTSEngineKind> kind;
    std::optional<CloudFailure> failure;
    std::optional<TTSFailureReason> reason;
    int onDeviceSpeaks = 0;
};

SpeechFallback runSpeechFallbackScenario(const std::exception_ptr& error,
                                         const QList<CloudAudioSegment>& segments);
void runSpeechFallbackReportChecks();

}  // namespace zeto::RuzSelfTest
