// Usage statistics: the events the coordinator records and when. The telemetry service is not
// built yet: until it is, every event goes to `onTelemetryEvent` (which nobody installs in the
// running application, so nothing is recorded), and the timer, the flush, the disclosure and the
// cloud-fallback recorder are seams that do nothing.
#include "app/AppCoordinator.h"
#include "foundation/Localization.h"

namespace zeto {

namespace {

// "0" below the first edge; "a-b" from an edge to one less than the next; the last edge and "+"
// from there on.
QString bucketLabel(qint64 count, const QList<qint64>& edges) {
    if (edges.isEmpty() || count < 1 || count < edges.first())
        return QStringLiteral("0");
    for (qsizetype i = 0; i + 1 < edges.size(); ++i)
        if (count < edges[i + 1])
            return QStringLiteral("%1-%2").arg(edges[i]).arg(edges[i + 1] - 1);
    return QString::number(edges.last()) + QLatin1Char('+');
}

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

void AppCoordinator::recordTelemetry(const QString& name,
                                     const QHash<QString, QString>& properties) {
    if (onTelemetryEvent)
        onTelemetryEvent(name, properties);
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
    recordTelemetry(QStringLiteral("read_started"),
                    {{QStringLiteral("kind"), rawValue(kind)},
                     {QStringLiteral("engine"), rawValue(settingsStore_->settings().ttsEngine)},
                     {QStringLiteral("characters"),
                      bucketLabel(characters, {1, 100, 500, 1000, 5000, 20000, 100000})}});
}

void AppCoordinator::endContinuousRead() {
    if (continuousAdvances_ > 0)
        recordTelemetry(QStringLiteral("read_completed"),
                        {{QStringLiteral("kind"), QStringLiteral("document")},
                         {QStringLiteral("advances"),
                          bucketLabel(continuousAdvances_, {1, 2, 4, 8, 16, 32, 64, 128, 256})}});
    continuousAdvances_ = 0;
    lastDocumentSection_.reset();
}

// Seams: the service's crash harvest, timer and first flush at start; its switch when the
// settings change; the disclosure; the cloud-fallback recorder; the last upload at quit.
void AppCoordinator::startTelemetry() {}
void AppCoordinator::applyTelemetrySetting() {}
void AppCoordinator::recordTelemetryDisclosureShown() {}
void AppCoordinator::recordSpeechFallback(TTSEngineKind, const CloudFailure&) {}
void AppCoordinator::recognitionFellBack(const std::exception_ptr&) {}
void AppCoordinator::flushTelemetryOnQuit() {}

}  // namespace zeto
