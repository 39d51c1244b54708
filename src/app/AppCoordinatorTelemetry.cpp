// Usage statistics: the events the coordinator records and when, the telemetry service that keeps
// and uploads them, and the cloud-fallback recorder.
#include "account/CloudAccount.h"
#include "account/CloudSessionService.h"
#include "account/SubjectMirror.h"
#include "app/AppCoordinator.h"
#include "app/LaunchMode.h"
#include "foundation/Localization.h"
#include "foundation/ServiceEndpoints.h"
#include "mainwindow/GeneralSettingsSection.h"
#include "telemetry/CloudFallbackRecorder.h"
#include "telemetry/TelemetryProperties.h"
#include "telemetry/TelemetryQueue.h"
#include "telemetry/TelemetryService.h"
#include "telemetry/TelemetryUploader.h"

namespace zeto {

namespace {

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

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
    const AppSettings& s = settingsStore_->settings();
    recordTelemetry(QStringLiteral("app_launched"),
                    {{QStringLiteral("ui_language"), rawValue(s.uiLanguage)},
                     {QStringLiteral("engine"), rawValue(s.ttsEngine)},
                     {QStringLiteral("ocr_engine"), rawValue(s.ocrEngine)},
                     {QStringLiteral("nikud"), flag(s.nikudEnabled)},
                     {QStringLiteral("dyslexia_mode"), flag(s.dyslexiaModeEnabled)},
                     {QStringLiteral("reading_pane"), flag(s.readingPaneEnabled)},
                     {QStringLiteral("continuous_reading"), flag(s.continuousReadingEnabled)}});
}

void AppCoordinator::recordReadStarted(int characters) {
    if (!pendingReadKind_)
        return;
    const TelemetryReadKind kind = *std::exchange(pendingReadKind_, std::nullopt);
    // A new read: each of its cloud fallbacks is reported again.
    CloudFallbackRecorder& recorder = fallbackRecorder();
    recorder.beginRead();
    recorder.capture(QStringLiteral("read_started"),
                     {{QStringLiteral("kind"), rawValue(kind)},
                      {QStringLiteral("engine"), rawValue(settingsStore_->settings().ttsEngine)},
                      {QStringLiteral("characters"),
                       telemetryBucket(characters, {1, 100, 500, 1000, 5000, 20000, 100000})}});
}

void AppCoordinator::endContinuousRead() {
    if (continuousAdvances_ > 0)
        recordTelemetry(
            QStringLiteral("read_completed"),
            {{QStringLiteral("kind"), QStringLiteral("document")},
             {QStringLiteral("advances"),
              telemetryBucket(continuousAdvances_, {1, 2, 4, 8, 16, 32, 64, 128, 256})}});
    continuousAdvances_ = 0;
    lastDocumentSection_.reset();
}

TelemetryService& AppCoordinator::telemetry() {
    if (!telemetry_) {
        const std::shared_ptr<CloudAccount> account = cloudAccount();
        std::optional<TelemetryUploader> uploader;
        std::shared_ptr<SubjectMirror> owner;
        if (account) {
            uploader = TelemetryUploader{websiteBaseURL(), accountTokenProvider(account),
                                         environment_.network};
            owner = account->session().subjectMirror();
        }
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
    if (!service.isDiagnosticMode() && service.mayCollect())
        service.start();
}

void AppCoordinator::applyTelemetrySetting() {
    telemetry().applyEnabledSetting();
}

void AppCoordinator::recordTelemetryDisclosureShown() {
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
    if (telemetry_)
        telemetry_->flushOnQuit();
}

}  // namespace zeto
