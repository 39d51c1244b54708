#pragma once
#include <QList>
#include <QString>

#include "app/foundation/AppSettings.h"
#include "app/foundation/TTSEngineKind.h"
#include "telemetry/TelemetryProperties.h"
#include "telemetry/TelemetryReadKind.h"

// The properties of each event the system records, so that every recording is one call:
// record("read_started", readStartedProperties(...)).
namespace zeto {

// "app_launched": interface language, speech and recognition engines, and the four switches.
TelemetryPropertyMap appLaunchedProperties(const AppSettings& settings);
// "read_started": the read's kind, the speech engine setting and a bucket of the text's length.
TelemetryPropertyMap readStartedProperties(TelemetryReadKind kind, TTSEngineKind engine,
                                           qint64 textLength);
// "read_completed" of a continuous document read: a bucket of its section advances.
TelemetryPropertyMap readCompletedProperties(qint64 advances);
// "document_imported": "pdf", "epub", "docx" or "other", and a bucket of the section count.
TelemetryPropertyMap documentImportedProperties(const QString& fileExtension, qint64 sections);
// "audio_exported" of what was heard: the one engine that produced it, else "mixed".
TelemetryPropertyMap heardAudioExportedProperties(const QList<TTSEngineKind>& engines);
// "audio_exported" of a document turned into an audiobook.
TelemetryPropertyMap audiobookExportedProperties(TTSEngineKind engine, qint64 textLength);

}  // namespace zeto
