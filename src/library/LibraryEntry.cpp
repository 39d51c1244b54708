/*
 * Converts a library entry to and from its JSON object, along with the date and id forms used in
 * it. Writing leaves out optionals that hold nothing. Reading is all or nothing: required keys are
 * checked first, then the optional ones, and one bad value rejects the whole entry, so a caller
 * gets a complete entry or none.
 */
#include "library/LibraryEntry.h"

#include <QJsonValue>
#include <QRegularExpression>
#include <cmath>

namespace zeto {

namespace {

constexpr qint64 referenceDateUnixSeconds = 978307200;  // 2001-01-01 00:00:00 UTC

// JSON numbers arrive as doubles, so 3.0 gives 3 while 3.5 gives none. The bound of 9.0e15 lies
// just under 2^53, below which a double holds every whole number exactly; it also keeps the cast
// within the range of qint64.
std::optional<qint64> integerValue(const QJsonValue& value) {
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || std::abs(number) > 9.0e15)
        return std::nullopt;
    return qint64(number);
}

// A present key of the wrong type spoils the entry; a missing or null one is absent.
template <typename T, typename Read>
bool readOptional(const QJsonObject& object, const char* key, std::optional<T>& out, Read read) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    // A reader that refuses the value returns none, which empties `out` and makes the result
    // false. Absence returned true earlier and left `out` untouched.
    out = read(value);
    return out.has_value();
}

}  // namespace

double secondsSinceReferenceDate(const QDateTime& date) {
    // The subtraction is done in whole milliseconds and only the result is divided, which keeps
    // the fraction of a second: 978307201500 ms less 978307200000 ms is 1500 ms, or 1.5.
    return double(date.toMSecsSinceEpoch() - referenceDateUnixSeconds * 1000) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds) {
    // Rounds to the nearest millisecond, since a product that falls a hair short of a whole number
    // would lose one if cut off. 1.5 becomes 1500, then 978307201500. The caller must pass a
    // finite number, as fromJson checks.
    return QDateTime::fromMSecsSinceEpoch(
        qint64(std::llround(seconds * 1000.0)) + referenceDateUnixSeconds * 1000, Qt::UTC);
}

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> uuidFromText(const QString& text) {
    // The form is checked first because QUuid::fromString is more lenient and also takes an id in
    // braces. Lower-case digits are accepted here, although uuidText writes upper case.
    static const QRegularExpression form(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QJsonObject LibraryEntry::toJson() const {
    QJsonObject object{
        {QStringLiteral("id"), uuidText(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("path"), path},
        {QStringLiteral("fingerprint"), fingerprint.toJson()},
        {QStringLiteral("sectionIndex"), double(sectionIndex)},
        {QStringLiteral("lastOpened"), secondsSinceReferenceDate(lastOpened)},
        {QStringLiteral("isFinished"), isFinished},
        {QStringLiteral("isStarred"), isStarred},
    };
    // Stored as a double like the section index, so integerValue can read it back.
    if (characterOffset)
        object.insert(QStringLiteral("characterOffset"), double(*characterOffset));
    if (audiobookPath)
        object.insert(QStringLiteral("audiobookPath"), *audiobookPath);
    if (coverPath)
        object.insert(QStringLiteral("coverPath"), *coverPath);
    if (audiobookPosition)
        object.insert(QStringLiteral("audiobookPosition"), *audiobookPosition);
    return object;
}

std::optional<LibraryEntry> LibraryEntry::fromJson(const QJsonObject& object) {
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue title = object.value(QStringLiteral("title"));
    const QJsonValue path = object.value(QStringLiteral("path"));
    const QJsonValue fingerprint = object.value(QStringLiteral("fingerprint"));
    const QJsonValue lastOpened = object.value(QStringLiteral("lastOpened"));
    // Types are tested before any conversion, because QJsonValue turns a mismatch into a default:
    // toString() on a number gives an empty string, which would pass for a title. The section
    // index is not tested here, since integerValue refuses a missing or non-numeric value itself.
    if (!id.isString() || !title.isString() || !path.isString() || !fingerprint.isObject() ||
        !lastOpened.isDouble())
        return std::nullopt;
    LibraryEntry entry;
    const auto uuid = uuidFromText(id.toString());
    const auto print = DocumentFingerprint::fromJson(fingerprint.toObject());
    const auto section = integerValue(object.value(QStringLiteral("sectionIndex")));
    if (!uuid || !print || !section || !std::isfinite(lastOpened.toDouble()))
        return std::nullopt;
    entry.id = *uuid;
    entry.title = title.toString();
    entry.path = path.toString();
    entry.fingerprint = *print;
    entry.sectionIndex = *section;
    entry.lastOpened = dateFromReferenceSeconds(lastOpened.toDouble());

    const auto asString = [](const QJsonValue& v) {
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    const auto asBool = [](const QJsonValue& v) {
        return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
    };
    const auto asNumber = [](const QJsonValue& v) {
        return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt;
    };
    // The flags are plain bools in the entry, so they are read through optionals to tell an absent
    // key, which means false, from one of the wrong type, which rejects the entry.
    std::optional<bool> finished, starred;
    if (!readOptional(object, "characterOffset", entry.characterOffset, integerValue) ||
        !readOptional(object, "isFinished", finished, asBool) ||
        !readOptional(object, "isStarred", starred, asBool) ||
        !readOptional(object, "audiobookPath", entry.audiobookPath, asString) ||
        !readOptional(object, "coverPath", entry.coverPath, asString) ||
        !readOptional(object, "audiobookPosition", entry.audiobookPosition, asNumber))
        return std::nullopt;
    entry.isFinished = finished.value_or(false);
    entry.isStarred = starred.value_or(false);
    return entry;
}

}  // namespace zeto
