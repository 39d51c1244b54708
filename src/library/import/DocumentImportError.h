#pragma once
#include <QString>

namespace zeto {

// Why an import failed; each case has one message, shown in the interface language.
struct DocumentImportError {
    enum class Kind { unsupportedType, unreadable, locked, empty };
    Kind kind;
    // unsupportedType: the lower-cased extension (may be empty); the others: the file name.
    QString payload;

    static DocumentImportError unsupportedType(const QString& extension) {
        return {Kind::unsupportedType, extension};
    }
    static DocumentImportError unreadable(const QString& fileName) {
        return {Kind::unreadable, fileName};
    }
    static DocumentImportError locked(const QString& fileName) { return {Kind::locked, fileName}; }
    static DocumentImportError empty(const QString& fileName) { return {Kind::empty, fileName}; }

    QString localizedDescription() const;
    bool operator==(const DocumentImportError&) const = default;
};

}  // namespace zeto
