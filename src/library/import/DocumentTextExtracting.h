#pragma once
#include <QString>

#include "library/import/DocumentImportError.h"
#include "library/import/ImportedDocument.h"

namespace zeto {

// A reader of one document format. Stateless; every failure is a DocumentImportError.
class DocumentTextExtracting {
public:
    virtual ~DocumentTextExtracting() = default;
    // `path` is the file's absolute path.
    virtual ImportedDocument extract(const QString& path) const = 0;
};

}  // namespace zeto
