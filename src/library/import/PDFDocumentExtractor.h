#pragma once
#include "library/import/DocumentTextExtracting.h"

namespace zeto {

// PDF text layers, one section per page; a page is never split or merged.
class PDFDocumentExtractor : public DocumentTextExtracting {
public:
    using DocumentTextExtracting::extract;
    ImportedDocument extract(const QString& path, ImportBudget& budget) const override;
};

}  // namespace zeto
