#include "history/HistoryJson.h"

#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace zeto::historyjson {

namespace {
constexpr double kLargestExactInteger = 9007199254740992.0;  // 2^53
}

QByteArray quoted(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (char c : utf8) {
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
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

void ObjectWriter::key(const char* name) {
    if (out_.size() > 1)
        out_ += ',';
    out_ += '"';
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
    out_ += json;
}

ObjectReader::ObjectReader(const QJsonObject& object, QString context)
    : object_(object), context_(std::move(context)) {}

void ObjectReader::fail(const char* name, const char* problem) {
    if (error_.isEmpty())
        error_ = QStringLiteral("%1: member \"%2\" %3")
                     .arg(context_, QString::fromLatin1(name), QString::fromLatin1(problem));
}

bool ObjectReader::present(const char* name) {
    if (!ok())
        return false;
    if (!object_.contains(QLatin1String(name))) {
        fail(name, "is missing");
        return false;
    }
    return true;
}

std::optional<QString> ObjectReader::string(const char* name) {
    if (!present(name))
        return std::nullopt;
    const QJsonValue v = object_.value(QLatin1String(name));
    if (!v.isString()) {
        fail(name, "is not a string");
        return std::nullopt;
    }
    return v.toString();
}

std::optional<double> ObjectReader::number(const char* name) {
    if (!present(name))
        return std::nullopt;
    const QJsonValue v = object_.value(QLatin1String(name));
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
    // Anchored as a whole: "$" alone would let a trailing line break through.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z")));
    QDateTime date;
    // Parsed in UTC directly: a local parse would reject times that fall in a DST gap.
    if (form.match(*text).hasMatch())
        date = QDateTime(QDate::fromString(text->left(10), QStringLiteral("yyyy-MM-dd")),
                         QTime::fromString(text->mid(11, 8), QStringLiteral("HH:mm:ss")), Qt::UTC);
    if (!date.isValid()) {
        fail(name, "is not an ISO 8601 date in UTC");
        return std::nullopt;
    }
    return date;
}

namespace {
std::optional<QUuid> parseUuid(const QString& text) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
        "[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    if (!form.match(text).hasMatch())
        return std::nullopt;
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
    std::optional<QUuid> id = v.isString() ? parseUuid(v.toString()) : std::nullopt;
    if (!id)
        fail(name, "is not a UUID");
    return id;
}

}  // namespace zeto::historyjson
