#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

// The history file's encoding: members written in a fixed order (QJsonObject would sort them),
// dates as ISO 8601 text in UTC with whole seconds ("2026-09-21T14:13:20Z"), identifiers as
// upper-case hyphenated text.
namespace zeto::historyjson {

// Appends `"name":value` to a compact object under construction (with the comma when needed).
class ObjectWriter {
public:
    void member(const char* name, const QString& value);
    void member(const char* name, qint64 value);
    void member(const char* name, double value);
    void member(const char* name, const QDateTime& value);
    void member(const char* name, const QUuid& value);
    void raw(const char* name, const QByteArray& json);
    QByteArray finish() const { return out_ + '}'; }

private:
    void key(const char* name);
    QByteArray out_ = "{";
};

QByteArray quoted(const QString& text);
QString dateText(const QDateTime& date);
QString uuidText(const QUuid& id);

// Reads members of one object; the first failure is kept, later reads then give nothing.
// Error texts name the member, never its value (values may be what the user read).
class ObjectReader {
public:
    ObjectReader(const QJsonObject& object, QString context);
    std::optional<QString> string(const char* name);
    std::optional<qint64> integer(const char* name);
    std::optional<double> number(const char* name);
    std::optional<QDateTime> date(const char* name);
    std::optional<QUuid> uuid(const char* name);
    // Absent when missing or null; a failure when of another type.
    std::optional<QString> optionalString(const char* name);
    std::optional<QUuid> optionalUuid(const char* name);
    void fail(const char* name, const char* problem);
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

private:
    // The member's value, or nothing (and a failure) when it is missing.
    std::optional<QJsonValue> present(const char* name);
    QJsonObject object_;
    QString context_;
    QString error_;
};

}  // namespace zeto::historyjson
