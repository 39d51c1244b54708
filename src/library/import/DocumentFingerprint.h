#pragma once
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace zeto {

// The 64-bit FNV-1a hash of the text's UTF-8 bytes.
std::uint64_t fnv1a64(const QString& text);
// That hash in lower-case hexadecimal without leading zeros ("0" for zero).
QString fnv1aHex(const QString& text);

// Identifies a document's text: the library resumes a document only while this is unchanged.
struct DocumentFingerprint {
    int sectionCount = 0;
    QString textHash;

    // The count of the sections and the hash of them joined by two line feeds.
    static DocumentFingerprint of(const QStringList& sections);

    QJsonObject toJson() const;
    // None when a key is missing or of the wrong type.
    static std::optional<DocumentFingerprint> fromJson(const QJsonObject& object);
    bool operator==(const DocumentFingerprint&) const = default;
};

}  // namespace zeto
