#pragma once
#include <QString>
#include <optional>

#include "library/import/DocumentTextExtracting.h"

namespace zeto {

// Word documents: the text runs of "word/document.xml", the title of "docProps/core.xml".
class DOCXDocumentExtractor : public DocumentTextExtracting {
public:
    ImportedDocument extract(const QString& path) const override;

    // The normalised text of the document part's XML.
    static QString plainText(const QString& documentXML);
    static std::optional<QString> coreTitle(const QString& archivePath);
};

}  // namespace zeto
