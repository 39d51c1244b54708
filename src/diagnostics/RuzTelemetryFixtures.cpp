/*
 * Supplies the telemetry checks with three kinds of helper: tests that values and texts keep to
 * the rules, builders for sample rows, and scratch files. The tests put each value to the
 * telemetry filter's own functions instead of keeping a second list of what is allowed. The
 * builders pass properties through the sanitizer before a row reaches a queue. Scratch names end
 * in a new UUID, so runs do not collide, and removeFixtureFile() clears them away afterwards.
 */
#include "diagnostics/RuzTelemetryFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>

#include "platform/paths/AppPaths.h"
#include "telemetry/TelemetryEvent.h"

namespace zeto::RuzSelfTest {

namespace {
// `raw` turns an enum value into the text that is sent, so the allowed list is tested against that
// text. An empty list passes.
template <class List, class Raw>
bool allRawValuesAllowed(const List& values, Raw raw) {
    return std::all_of(values.cbegin(), values.cend(),
                       [&](const auto& value) { return isAllowedTelemetryValue(raw(value)); });
}

QString uuidText() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
}  // namespace

bool allTelemetryPropertiesAllowed(const TelemetryPropertyMap& properties) {
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        if (!isAllowedTelemetryProperty(it.key(), it.value()))
            return false;
    return true;
}

// Looks at the values only; a space in a key goes unnoticed.
bool noTelemetryValueContainsSpace(const TelemetryPropertyMap& properties) {
    return std::none_of(properties.cbegin(), properties.cend(),
                        [](const QString& value) { return value.contains(u' '); });
}

bool allReadKindValuesAllowed(const QList<TelemetryReadKind>& kinds) {
    return allRawValuesAllowed(kinds, [](TelemetryReadKind k) { return rawValue(k); });
}

bool allOCREngineValuesAllowed(const QList<OCREngineKind>& engines) {
    return allRawValuesAllowed(engines, [](OCREngineKind k) { return rawValue(k); });
}

bool allLanguageValuesAllowed(const QList<AppLanguage>& languages) {
    return allRawValuesAllowed(languages, [](AppLanguage l) { return rawValue(l); });
}

bool allTTSEngineValuesAllowed(const QList<TTSEngineKind>& engines) {
    return allRawValuesAllowed(engines, [](TTSEngineKind k) { return rawValue(k); });
}

// Both ends are included and each step stands for 500 characters: 0 to 3 tests the lengths 0, 500,
// 1000 and 1500. Widening to qint64 before multiplying keeps large steps from overflowing an int.
bool lengthBucketLabelsAllowed(int from, int to) {
    for (int i = from; i <= to; ++i)
        if (!isAllowedTelemetryValue(telemetryBucket(qint64(i) * 500, telemetryCharacterEdges())))
            return false;
    return true;
}

bool countBucketLabelsAllowed(int from, int to) {
    for (int n = from; n <= to; ++n)
        if (!isAllowedTelemetryValue(telemetryBucket(n, telemetryCountEdges())))
            return false;
    return true;
}

bool allCharactersInSet(const QString& text, const QSet<QChar>& set) {
    return std::all_of(text.cbegin(), text.cend(), [&](QChar c) { return set.contains(c); });
}

// Different numbers give different signatures. The digits are decimal despite the 0x, so 16 gives
// "ZetoReader+0x16".
TelemetryCrash makeFixtureCrash(int n) {
    const QString signature = QStringLiteral("ZetoReader+0x") + QString::number(n);
    return {newTelemetryID(), TelemetryCrash::Kind::crash,    signature, telemetryNow(),
            {signature},      sanitizeTelemetryProperties({})};
}

// The properties are sanitized first, so the event can hold fewer of them than were passed in.
TelemetryEvent makeFixtureEvent(const TelemetryPropertyMap& properties,
                                std::optional<QString> owner) {
    return {newTelemetryID(), QStringLiteral("read_started"), telemetryNow(),
            sanitizeTelemetryProperties(properties), std::move(owner)};
}

// Every eighth row is a crash, starting with 0: of the rows 0 to 15, rows 0 and 8 are crashes and
// the other 14 are events.
void appendFixtureRow(int i, TelemetryQueue& queue) {
    if (i % 8 == 0) {
        const TelemetryCrash crash = makeFixtureCrash(i);
        queue.mutate([&](TelemetrySpool& spool) { spool.appendCrashes({crash}); });
        return;
    }
    const TelemetryEvent event =
        makeFixtureEvent({{QStringLiteral("kind"), QStringLiteral("region")}});
    queue.mutate([&](TelemetrySpool& spool) { spool.appendEvents({event}); });
}

void removeFixtureFile(const QString& path) {
    // isDir() follows links, so without the second test a link to a folder would have the folder's
    // contents deleted. A link is removed by itself instead.
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// Returns an empty string when the folder cannot be created. The parts are joined without a
// separator, so temporaryFolder() has to end in one.
QString makeScratchFolder(const QString& prefix) {
    const QString folder = paths::temporaryFolder() + prefix + uuidText();
    return QDir().mkpath(folder) ? folder : QString();
}

std::shared_ptr<Defaults> makeScratchDefaults(const QString& prefix) {
    return makeSuiteDefaults(paths::temporaryFolder() + prefix + uuidText() +
                             QStringLiteral(".ini"));
}

bool mentionsDataLeavesOnlyOnUse(const QString& text) {
    // The macOS wording adapted: the copy says "this computer".
    return text.contains(QStringLiteral("send data off this computer, and only when you use them"));
}

// Ignores case, unlike its two neighbours, so the phrase also matches where it opens a sentence.
bool mentionsPremiumOCRSends(const QString& text) {
    return text.contains(QStringLiteral("premium OCR sends"), Qt::CaseInsensitive);
}

bool mentionsTelemetryReason(const QString& text) {
    return text.contains(QStringLiteral("so we can set fair"));
}

}  // namespace zeto::RuzSelfTest
