#pragma once
#include "library/import/DocumentTextExtracting.h"

namespace zeto {

// PDF text layers, one section per page; a page is never split or merged.
class PDFDocumentExtractor : public DocumentTextExtracting {
public:
    ImportedDocument extract(const QString& path) const override;
};

}  // namespace zeto
