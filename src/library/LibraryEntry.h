#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

#include "library/import/DocumentFingerprint.h"

namespace zeto {

// One document of the library: where it lies, what it looked like when last read, where the
// reader stopped, its flags, and the audiobook made of it.
struct LibraryEntry {
    QUuid id;
    QString title;
    QString path;
    DocumentFingerprint fingerprint;
    qint64 sectionIndex = 0;
    std::optional<qint64> characterOffset;  // UTF-16 units into the section; none: its start
    QDateTime lastOpened;
    bool isFinished = false;
    bool isStarred = false;
    std::optional<QString> audiobookPath;
    std::optional<QString> coverPath;
    std::optional<double> audiobookPosition;  // seconds

    // Dates are seconds since 2001-01-01 00:00:00 UTC, as numbers; absent optionals are not
    // written.
    QJsonObject toJson() const;
    // None when a required key is missing or any key has the wrong type.
    static std::optional<LibraryEntry> fromJson(const QJsonObject& object);
    bool operator==(const LibraryEntry&) const = default;
};

// The library file's date form.
double secondsSinceReferenceDate(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);
// The id in its stored form: 36 characters, upper-case hexadecimal with hyphens.
QString uuidText(const QUuid& id);
std::optional<QUuid> uuidFromText(const QString& text);

}  // namespace zeto
