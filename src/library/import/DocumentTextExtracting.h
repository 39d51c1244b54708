#pragma once
#include <QString>

#include "library/import/DocumentImportError.h"
#include "library/import/ImportBudget.h"
#include "library/import/ImportedDocument.h"

namespace zeto {

// A reader of one document format. Stateless; every failure is a DocumentImportError.
class DocumentTextExtracting {
public:
    virtual ~DocumentTextExtracting() = default;
    // `path` is the file's absolute path. Past the budget the import is `unreadable`.
    virtual ImportedDocument extract(const QString& path, ImportBudget& budget) const = 0;
    ImportedDocument extract(const QString& path) const {
        ImportBudget budget;
        return extract(path, budget);
    }
};

}  // namespace zeto
