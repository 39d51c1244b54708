#pragma once
#include <QList>
#include <QSet>
#include <QString>
#include <memory>

#include "app/foundation/Localization.h"
#include "app/foundation/OCREngineKind.h"
#include "app/foundation/TTSEngineKind.h"
#include "platform/defaults/Defaults.h"
#include "telemetry/TelemetryCrash.h"
#include "telemetry/TelemetryProperties.h"
#include "telemetry/TelemetryQueue.h"
#include "telemetry/TelemetryReadKind.h"

// What the telemetry sections of the extended self-test share: contract predicates, spool rows,
// scratch files and the phrase filters of the privacy copy. None prints or counts anything.
namespace zeto::RuzSelfTest {

bool allTelemetryPropertiesAllowed(const TelemetryPropertyMap& properties);
bool noTelemetryValueContainsSpace(const TelemetryPropertyMap& properties);
bool allReadKindValuesAllowed(const QList<TelemetryReadKind>& kinds);
bool allOCREngineValuesAllowed(const QList<OCREngineKind>& engines);
bool allLanguageValuesAllowed(const QList<AppLanguage>& languages);
bool allTTSEngineValuesAllowed(const QList<TTSEngineKind>& engines);
// The character bucket of every i × 500 for i in [from, to] is an allowed value.
bool lengthBucketLabelsAllowed(int from, int to);
// The count bucket of every n in [from, to] is an allowed value.
bool countBucketLabelsAllowed(int from, int to);
bool allCharactersInSet(const QString& text, const QSet<QChar>& set);

// An ownerless crash row whose signature is "ZetoReader+0x" and n in decimal.
TelemetryCrash makeFixtureCrash(int n);
// Row i of a spool fixture: a crash when i is a multiple of 8, else a "read_started" event.
void appendFixtureRow(int i, TelemetryQueue& queue);
// A new lower-case "read_started" event now, with the given properties sanitised.
TelemetryEvent makeFixtureEvent(const TelemetryPropertyMap& properties = {},
                                std::optional<QString> owner = std::nullopt);

// Removes a file or folder, ignoring every failure.
void removeFixtureFile(const QString& path);
// A new folder "<prefix><uuid>" in the process's private temporary folder ("" on failure).
QString makeScratchFolder(const QString& prefix);
// A user-defaults suite of its own, "<prefix><uuid>", in the private temporary folder.
std::shared_ptr<Defaults> makeScratchDefaults(const QString& prefix);

// The privacy-copy phrase filters.
bool mentionsDataLeavesOnlyOnUse(const QString& text);
bool mentionsPremiumOCRSends(const QString& text);
bool mentionsTelemetryReason(const QString& text);

}  // namespace zeto::RuzSelfTest
