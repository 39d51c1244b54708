// Usage statistics: the events the coordinator records and when, the telemetry service that keeps
// and uploads them, and the cloud-fallback recorder.
#include "account/CloudAccount.h"
#include "account/CloudSessionService.h"
#include "account/SubjectMirror.h"
#include "app/AppCoordinator.h"
#include "app/LaunchMode.h"
#include "foundation/Localization.h"
#include "foundation/ServiceEndpoints.h"
#include "library/DocumentReadFlow.h"
#include "mainwindow/GeneralSettingsSection.h"
#include "telemetry/CloudFallbackRecorder.h"
#include "telemetry/TelemetryEventProperties.h"
#include "telemetry/TelemetryProperties.h"
#include "telemetry/TelemetryQueue.h"
#include "telemetry/TelemetryService.h"
#include "telemetry/TelemetryUploader.h"

namespace zeto {

// The one path events take to the service, including those from the fallback recorder. The
// observer, when set, is told first and whatever the service then does with the event, so seeing
// an event there does not prove it was kept.
void AppCoordinator::recordTelemetry(const QString& name, const TelemetryPropertyMap& properties) {
    if (onTelemetryEvent) {
        QHash<QString, QString> seen;
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            seen.insert(it.key(), it.value());
        onTelemetryEvent(name, seen);
    }
    telemetry().record(name, properties);
}

void AppCoordinator::recordAppLaunched() {
    recordTelemetry(QStringLiteral("app_launched"),
                    appLaunchedProperties(settingsStore_->settings()));
}

void AppCoordinator::recordReadStarted(int characters) {
    // Without a waiting kind this is not a new read to report: nothing is recorded, and the
    // recorder is not told that a read began.
    const std::optional<TelemetryReadKind> started = readStart_.takeKind();
    if (!started)
        return;
    const TelemetryReadKind kind = *started;
    // A new read: each of its cloud fallbacks is reported again.
    CloudFallbackRecorder& recorder = fallbackRecorder();
    // Must come before the capture and before any fallback of this read, or a fallback could be
    // counted against the previous read.
    recorder.beginRead();
    recorder.capture(QStringLiteral("read_started"),
                     readStartedProperties(kind, settingsStore_->settings().ttsEngine, characters));
}

void AppCoordinator::endContinuousRead() {
    // The document read is ended in every case; only the event depends on the count. Three
    // advances record read_completed with 3, while zero records nothing.
    if (const int advances = documentRead_->end(); advances > 0)
        recordTelemetry(QStringLiteral("read_completed"), readCompletedProperties(advances));
}

// Built on first use, so a caller that must not create the service tests telemetry_ itself, as
// flushTelemetryOnQuit() does.
TelemetryService& AppCoordinator::telemetry() {
    if (!telemetry_) {
        const std::shared_ptr<CloudAccount> account = cloudAccount();
        // Both stay empty without an account: the service then gets no uploader, and the owner
        // callback below answers with no subject.
        std::optional<TelemetryUploader> uploader;
        std::shared_ptr<SubjectMirror> owner;
        if (account) {
            uploader = TelemetryUploader{websiteBaseURL(), accountTokenProvider(account),
                                         environment_.network};
            owner = account->session().subjectMirror();
        }
        // The owner callback shares ownership of the subject mirror, but the settings callback
        // holds a plain pointer, so the settings store must outlive this service. The setting is
        // read at each call, not fixed here.
        telemetry_ = std::make_unique<TelemetryService>(
            std::make_shared<TelemetryQueue>(telemetrySpoolURL()), uploader, connectivity_,
            environment_.secrets, environment_.defaults, AboutSettingsSection::appVersionString(),
            telemetryOSVersion(), launchedForDiagnostics(),
            [owner]() -> std::optional<QString> { return owner ? owner->subject() : std::nullopt; },
            [store = settingsStore_.get()] { return store->settings().telemetryEnabled; });
        telemetry_->tokenSubject = jwtSubject;
    }
    return *telemetry_;
}

CloudFallbackRecorder& AppCoordinator::fallbackRecorder() {
    if (!fallbackRecorder_) {
        fallbackRecorder_ = std::make_unique<CloudFallbackRecorder>();
        QPointer<AppCoordinator> self(this);
        // Leads back into recordTelemetry(), so fallback events reach the observer as well as the
        // service. It is set once, when the recorder is made, and recordReadStarted() uses it too.
        fallbackRecorder_->capture = [self](const QString& name,
                                            const TelemetryPropertyMap& properties) {
            if (self)
                self->recordTelemetry(name, properties);
        };
    }
    return *fallbackRecorder_;
}

void AppCoordinator::startTelemetry() {
    TelemetryService& service = telemetry();
    // The service exists after this call even when it is not started, so the disclosure and the
    // setting can still be handled.
    if (!service.isDiagnosticMode() && service.mayCollect())
        service.start();
}

void AppCoordinator::applyTelemetrySetting() {
    telemetry().applyEnabledSetting();
}

void AppCoordinator::recordTelemetryDisclosureShown() {
    // A diagnostic run leaves no mark, so showing the notice there does not count as having told
    // the user.
    if (!telemetry().isDiagnosticMode())
        telemetry().markDisclosureShown();
}

void AppCoordinator::recordSpeechFallback(TTSEngineKind kind, const CloudFailure& failure) {
    fallbackRecorder().recordSpeechFallback(kind, failure);
}

void AppCoordinator::recognitionFellBack(const std::exception_ptr& error) {
    fallbackRecorder().recordRecognitionFallback(error, false);
}

void AppCoordinator::flushTelemetryOnQuit() {
    // Tests the member instead of calling telemetry(), so quitting does not build a service only
    // to flush it.
    if (telemetry_)
        telemetry_->flushOnQuit();
}

}  // namespace zeto
