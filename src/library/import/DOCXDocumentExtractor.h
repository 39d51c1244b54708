#pragma once
#include <QString>

#include "library/import/DocumentTextExtracting.h"

namespace zeto {

// Word documents: the text runs of "word/document.xml", the title of "docProps/core.xml".
class DOCXDocumentExtractor : public DocumentTextExtracting {
public:
    using DocumentTextExtracting::extract;
    ImportedDocument extract(const QString& path, ImportBudget& budget) const override;

    // The normalised text of the document part's XML. Throws ImportBudgetExceeded when the text
    // grows past `maxLength`.
    static QString plainText(const QString& documentXML,
                             qint64 maxLength = ImportLimits{}.textLength);
    // The same, every text read with QXmlStreamReader (plainText reads the common form of a
    // Word body itself).
    static QString plainTextThroughStreamReader(const QString& documentXML,
                                                qint64 maxLength = ImportLimits{}.textLength);
    // Whether plainText reads this text itself (its common form) rather than through the
    // stream reader.
    static bool readsItself(const QString& documentXML);
};

}  // namespace zeto
