/*
 * Identifies a document by its section count and a 64-bit FNV-1a hash of its joined text, and
 * carries both through JSON.
 */
#include "library/import/DocumentFingerprint.h"

#include <QJsonValue>
#include <cmath>

namespace zeto {

std::uint64_t fnv1a64(const QString& text) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char byte : text.toUtf8()) {
        // Where char is signed, the cast keeps bytes above 0x7F from sign-extending into the upper
        // bits.
        hash ^= std::uint8_t(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

QString fnv1aHex(const QString& text) {
    return QString::number(fnv1a64(text), 16);
}

DocumentFingerprint DocumentFingerprint::of(const QStringList& sections) {
    // The count tells apart lists that join alike: "a", "b" and the single section "a\n\nb" share
    // a hash.
    return {int(sections.size()), fnv1aHex(sections.join(QStringLiteral("\n\n")))};
}

QJsonObject DocumentFingerprint::toJson() const {
    return {{QStringLiteral("sectionCount"), sectionCount}, {QStringLiteral("textHash"), textHash}};
}

std::optional<DocumentFingerprint> DocumentFingerprint::fromJson(const QJsonObject& object) {
    const QJsonValue count = object.value(QStringLiteral("sectionCount"));
    const QJsonValue hash = object.value(QStringLiteral("textHash"));
    if (!count.isDouble() || !hash.isString())
        return std::nullopt;
    // A JSON integer that fits: the platform decoder refuses fractions and overflow.
    const double value = count.toDouble();
    // Tested before the cast below, because converting an out-of-range double to int is undefined.
    if (value != std::floor(value) || std::abs(value) > 2147483647.0)
        return std::nullopt;
    return DocumentFingerprint{int(value), hash.toString()};
}

}  // namespace zeto
