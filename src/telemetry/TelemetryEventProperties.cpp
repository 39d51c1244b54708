/*
 * Builds the property maps of the usage events from settings, engine kinds and counts. Lengths and
 * counts go in as range labels from telemetryBucket, not as exact numbers, and a file extension is
 * reduced to a fixed set of words. The functions keep no state and do not run the property
 * sanitizer themselves, so keys and values written here have to fit its rules to survive it.
 */
#include "telemetry/TelemetryEventProperties.h"

#include <QSet>

namespace zeto {

namespace {
// Property maps hold strings only, so a switch is written as a word.
QString flag(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}
}  // namespace

TelemetryPropertyMap appLaunchedProperties(const AppSettings& settings) {
    return {{QStringLiteral("ui_language"), rawValue(settings.uiLanguage)},
            {QStringLiteral("engine"), rawValue(settings.ttsEngine)},
            {QStringLiteral("ocr_engine"), rawValue(settings.ocrEngine)},
            {QStringLiteral("nikud"), flag(settings.nikudEnabled)},
            {QStringLiteral("dyslexia_mode"), flag(settings.dyslexiaModeEnabled)},
            {QStringLiteral("reading_pane"), flag(settings.readingPaneEnabled)},
            {QStringLiteral("continuous_reading"), flag(settings.continuousReadingEnabled)}};
}

// A text of 1234 units is reported as "1000-4999", and an empty one as "0".
TelemetryPropertyMap readStartedProperties(TelemetryReadKind kind, TTSEngineKind engine,
                                           qint64 textLength) {
    return {{QStringLiteral("kind"), rawValue(kind)},
            {QStringLiteral("engine"), rawValue(engine)},
            {QStringLiteral("characters"), telemetryBucket(textLength, telemetryCharacterEdges())}};
}

// The kind is fixed to the document kind, so this fits no other sort of read. Five advances give
// "4-7".
TelemetryPropertyMap readCompletedProperties(qint64 advances) {
    return {{QStringLiteral("kind"), rawValue(TelemetryReadKind::document)},
            {QStringLiteral("advances"), telemetryBucket(advances, telemetryCountEdges())}};
}

TelemetryPropertyMap documentImportedProperties(const QString& fileExtension, qint64 sections) {
    const QString lower = fileExtension.toLower();
    // The comparison expects no leading dot: "PDF" gives "pdf", but ".pdf" and an empty extension
    // give "other".
    const bool known = lower == u"pdf" || lower == u"epub" || lower == u"docx";
    return {{QStringLiteral("format"), known ? lower : QStringLiteral("other")},
            {QStringLiteral("sections"), telemetryBucket(sections, telemetryCountEdges())}};
}

TelemetryPropertyMap heardAudioExportedProperties(const QList<TTSEngineKind>& engines) {
    // Repeats collapse, so a list that names one engine three times still reports that engine. An
    // empty list has no single engine either and gives "mixed"; the first element is read only
    // when the size is exactly one.
    const QSet<TTSEngineKind> distinct(engines.cbegin(), engines.cend());
    return {{QStringLiteral("engine"),
             distinct.size() == 1 ? rawValue(*distinct.cbegin()) : QStringLiteral("mixed")},
            {QStringLiteral("source"), QStringLiteral("reading")}};
}

// Carries a length range where the export of heard audio carries "source", so the two maps can be
// told apart by their keys.
TelemetryPropertyMap audiobookExportedProperties(TTSEngineKind engine, qint64 textLength) {
    return {{QStringLiteral("engine"), rawValue(engine)},
            {QStringLiteral("characters"), telemetryBucket(textLength, telemetryCharacterEdges())}};
}

}  // namespace zeto
