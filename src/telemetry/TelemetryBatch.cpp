/*
 * Shapes a batch of events and crashes into the JSON body of one upload. The batch builder walks
 * both lists in order and hands each row to the function for its type, which leaves out maps and
 * frame lists that are empty. Version texts go through a cleaner and times through a formatter,
 * while ids, names and signatures go in as they stand. The id sets name the same rows in the form
 * TelemetrySpool::removeRows takes.
 */
#include "telemetry/TelemetryBatch.h"

#include <QDateTime>
#include <QJsonArray>
#include <cmath>

namespace zeto {

namespace {
constexpr qsizetype kMaxVersionLength = 40;

// Ranges are compared by hand because QChar::isLetterOrNumber also accepts letters and digits of
// other scripts.
bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}
}  // namespace

// Rows that share an id collapse into one entry, so the set can be smaller than the list.
QSet<QString> TelemetryBatch::eventIDs() const {
    QSet<QString> ids;
    for (const TelemetryEvent& event : events) ids.insert(event.id);
    return ids;
}

QSet<QString> TelemetryBatch::crashIDs() const {
    QSet<QString> ids;
    for (const TelemetryCrash& crash : crashes) ids.insert(crash.id);
    return ids;
}

QJsonObject buildTelemetryPayload(const TelemetryBatch& batch) {
    QJsonArray events;
    for (const TelemetryEvent& event : batch.events) events.append(telemetryEventPayload(event));
    QJsonArray crashes;
    for (const TelemetryCrash& crash : batch.crashes) crashes.append(telemetryCrashPayload(crash));
    // Only the payload gets the lower-case id; the batch keeps its own spelling. Both arrays are
    // present even when they have no rows, unlike the optional keys inside a row.
    return {{QStringLiteral("installId"), batch.installID.toLower()},
            {QStringLiteral("platform"), QString::fromLatin1(telemetryPlatform)},
            {QStringLiteral("appVersion"), sanitizeTelemetryText(batch.appVersion)},
            {QStringLiteral("osVersion"), sanitizeTelemetryText(batch.osVersion)},
            {QStringLiteral("events"), events},
            {QStringLiteral("crashes"), crashes}};
}

QJsonObject telemetryEventPayload(const TelemetryEvent& event) {
    QJsonObject object{{QStringLiteral("eventId"), event.id},
                       {QStringLiteral("name"), event.name},
                       {QStringLiteral("occurredAt"), telemetryDateText(event.timestamp)}};
    if (!event.properties.isEmpty())
        object.insert(QStringLiteral("props"), telemetryPropertiesJson(event.properties));
    return object;
}

QJsonObject telemetryCrashPayload(const TelemetryCrash& crash) {
    QJsonObject object{{QStringLiteral("reportId"), crash.id},
                       {QStringLiteral("kind"), rawValue(crash.kind)},
                       {QStringLiteral("signature"), crash.signature},
                       {QStringLiteral("occurredAt"), telemetryDateText(crash.timestamp)}};
    if (!crash.frames.isEmpty())
        object.insert(QStringLiteral("frames"), QJsonArray::fromStringList(crash.frames));
    if (!crash.context.isEmpty())
        object.insert(QStringLiteral("context"), telemetryPropertiesJson(crash.context));
    return object;
}

// Characters outside the set are dropped, not replaced: "~(v1.2) " loses the tilde in the loop,
// then the leading bracket, then the trailing space, and ends as "v1.2)".
QString sanitizeTelemetryText(const QString& text) {
    QString kept;
    for (QChar c : text)
        if (isAsciiLetterOrDigit(c) || c == u' ' || c == u'.' || c == u'_' || c == u'+' ||
            c == u'(' || c == u')' || c == u'-')
            kept.append(c);
    // The cut comes before the ends are trimmed, so a space that lands on the 40th place is still
    // removed.
    kept.truncate(kMaxVersionLength);
    qsizetype start = 0;
    while (start < kept.size() && !isAsciiLetterOrDigit(kept[start])) ++start;
    kept.remove(0, start);
    while (kept.endsWith(u' ')) kept.chop(1);
    return kept.isEmpty() ? QStringLiteral("unknown") : kept;
}

// Rounding to the millisecond matters because the product can land just below a whole number,
// which a plain cast would cut down by one. The conversion to UTC is what makes Qt end the text
// with "Z".
QString telemetryDateText(double seconds) {
    const auto ms = static_cast<qint64>(std::llround(seconds * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms).toUTC().toString(Qt::ISODateWithMs);
}

}  // namespace zeto
