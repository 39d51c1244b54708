/*
 * Writes and reads the members of JSON objects in the history's encoding. ObjectWriter appends to
 * one byte string that starts as an open brace, and finish returns a copy with the closing one.
 * ObjectReader looks members up in a parsed object and checks their type and form; its required
 * reads go through present. Its first failure blocks the reads that follow, so a caller can read
 * all members in a row and test ok once at the end.
 */
#include "history/HistoryJson.h"

#include <QJsonValue>
#include <QLocale>
#include <cmath>

namespace zeto::historyjson {

namespace {
// Above this limit a double no longer holds every whole number, so a larger value may already have
// been rounded while parsing.
constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53

// "yyyy-MM-ddTHH:mm:ssZ" in ASCII digits, the one form this file writes; invalid otherwise, or
// when it names a day or a time that does not exist (24:00 and a leap second would otherwise
// stand for midnight). Read digit by digit: the date parser took most of a long history's load.
QDateTime utcDate(const QString& text) {
    static constexpr char16_t shape[] = u"0000-00-00T00:00:00Z";
    // The length is checked first, so the loop can index both the text and the shape without going
    // past either.
    if (text.size() != 20)
        return {};
    int digits[14];
    int n = 0;
    for (qsizetype i = 0; i < 20; ++i) {
        const char16_t c = text[i].unicode();
        if (shape[i] == u'0') {
            if (c < u'0' || c > u'9')
                return {};
            // The shape has 14 zeros, which fills the array exactly: the year at 0, the month at
            // 4, the day at 6, the hour at 8, the minute at 10 and the second at 12.
            digits[n++] = c - u'0';
        } else if (c != shape[i]) {
            return {};
        }
    }
    const auto number = [&](int from, int count) {
        int value = 0;
        for (int i = from; i < from + count; ++i) value = value * 10 + digits[i];
        return value;
    };
    const QDate day(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(8, 2), number(10, 2), number(12, 2));
    return day.isValid() && time.isValid() ? QDateTime(day, time, Qt::UTC) : QDateTime();
}
}  // namespace

QByteArray quoted(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    // Escaping works byte by byte because UTF-8 uses no ASCII byte inside a longer sequence.
    // Letters outside ASCII are copied as they are.
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the control
        // character test below.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // JSON allows no raw control characters in a string. The padding completes the
                // four digits: byte 1 ends in 0001 and byte 31 in 001f.
                if (u < 0x20)
                    out += "\\u00" + QByteArray::number(u, 16).rightJustified(2, '0');
                else
                    out += c;
        }
    }
    out += '"';
    return out;
}

QString dateText(const QDateTime& date) {
    // Fractions of a second are dropped, so a date that is written and read again can be up to a
    // second earlier.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

void ObjectWriter::key(const char* name) {
    // Only the opening brace is there before the first member, so a size of 1 means that no comma
    // is due.
    if (out_.size() > 1)
        out_ += ',';
    out_ += '"';
    // The name is not escaped, so it must hold no quote, backslash or control character.
    out_ += name;
    out_ += "\":";
}

void ObjectWriter::member(const char* name, const QString& value) {
    key(name);
    out_ += quoted(value);
}

void ObjectWriter::member(const char* name, qint64 value) {
    key(name);
    out_ += QByteArray::number(value);
}

void ObjectWriter::member(const char* name, double value) {
    key(name);
    // JSON has no NaN or infinity; the history's figures are never either.
    out_ += std::isfinite(value) ? QByteArray::number(value, 'g', QLocale::FloatingPointShortest)
                                 : QByteArray("0");
}

void ObjectWriter::member(const char* name, const QDateTime& value) {
    member(name, dateText(value));
}

void ObjectWriter::member(const char* name, const QUuid& value) {
    member(name, uuidText(value));
}

void ObjectWriter::raw(const char* name, const QByteArray& json) {
    key(name);
    // Goes in unchanged and therefore has to be a complete JSON value, such as the result of
    // another writer's finish.
    out_ += json;
}

ObjectReader::ObjectReader(const QJsonObject& object, QString context)
    : object_(object), context_(std::move(context)) {}

void ObjectReader::fail(const char* name, const char* problem) {
    // Later problems do not replace the first. The three arguments are filled in together, so a
    // percent sign in the context is not taken for a placeholder.
    if (error_.isEmpty())
        error_ = QStringLiteral("%1: member \"%2\" %3")
                     .arg(context_, QString::fromLatin1(name), QString::fromLatin1(problem));
}

std::optional<QJsonValue> ObjectReader::present(const char* name) {
    if (!ok())
        return std::nullopt;
    // A member that is there is never undefined: one lookup answers both questions.
    QJsonValue v = object_.value(QLatin1String(name));
    if (v.isUndefined()) {
        fail(name, "is missing");
        return std::nullopt;
    }
    // A JSON null counts as present and then fails the type check of the caller.
    return v;
}

std::optional<QString> ObjectReader::string(const char* name) {
    const std::optional<QJsonValue> found = present(name);
    if (!found)
        return std::nullopt;
    const QJsonValue& v = *found;
    if (!v.isString()) {
        fail(name, "is not a string");
        return std::nullopt;
    }
    return v.toString();
}

std::optional<double> ObjectReader::number(const char* name) {
    const std::optional<QJsonValue> found = present(name);
    if (!found)
        return std::nullopt;
    const QJsonValue& v = *found;
    if (!v.isDouble()) {
        fail(name, "is not a number");
        return std::nullopt;
    }
    return v.toDouble();
}

std::optional<qint64> ObjectReader::integer(const char* name) {
    const std::optional<double> d = number(name);
    if (!d)
        return std::nullopt;
    // 3.0 passes and 3.5 does not. The test has to precede the cast, since converting a double
    // outside the range of qint64 is undefined.
    if (std::trunc(*d) != *d || std::fabs(*d) > kLargestExactInteger) {
        fail(name, "is not a whole number");
        return std::nullopt;
    }
    return static_cast<qint64>(*d);
}

std::optional<QDateTime> ObjectReader::date(const char* name) {
    const std::optional<QString> text = string(name);
    if (!text)
        return std::nullopt;
    // The whole text in the one form, nothing before or after it (no line break either), parsed
    // in UTC directly: a local parse would reject times that fall in a DST gap.
    const QDateTime date = utcDate(*text);
    if (!date.isValid()) {
        fail(name, "is not an ISO 8601 date in UTC");
        return std::nullopt;
    }
    return date;
}

namespace {
// Hyphenated hexadecimal, 8-4-4-4-12, nothing around it.
std::optional<QUuid> parseUuid(const QString& text) {
    // QUuid::fromString also takes text in braces and answers bad input with a null id instead of
    // an error, so the form is checked here first.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex =
            (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphen ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}
}  // namespace

std::optional<QUuid> ObjectReader::uuid(const char* name) {
    const std::optional<QString> text = string(name);
    if (!text)
        return std::nullopt;
    std::optional<QUuid> id = parseUuid(*text);
    if (!id)
        fail(name, "is not a UUID");
    return id;
}

std::optional<QString> ObjectReader::optionalString(const char* name) {
    // Nothing is returned both for an absent member and for a failure; only ok tells the two
    // apart. The lookup bypasses present, which would report a missing member as an error.
    if (!ok())
        return std::nullopt;
    const QJsonValue v = object_.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString()) {
        fail(name, "is not a string");
        return std::nullopt;
    }
    return v.toString();
}

std::optional<QUuid> ObjectReader::optionalUuid(const char* name) {
    if (!ok())
        return std::nullopt;
    const QJsonValue v = object_.value(QLatin1String(name));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    // Text in the wrong form and a value that is not a string end in the same failure.
    std::optional<QUuid> id = v.isString() ? parseUuid(v.toString()) : std::nullopt;
    if (!id)
        fail(name, "is not a UUID");
    return id;
}

}  // namespace zeto::historyjson
