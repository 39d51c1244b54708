#include "library/import/PDFDocumentExtractor.h"

#include "library/import/DocumentImporter.h"
#include "library/import/TextSectioning.h"
#include "platform/pdf/PdfDocument.h"

namespace zeto {

ImportedDocument PDFDocumentExtractor::extract(const QString& path, ImportBudget& budget) const {
    const QString fileName = lastPathComponent(path);
    const std::unique_ptr<PdfDocument> document = PdfDocument::open(path);
    if (!document)
        throw DocumentImportError::unreadable(fileName);
    // Encrypted files that open with an empty user password read normally.
    if (document->isLocked() && !document->unlock(QString()))
        throw DocumentImportError::locked(fileName);
    QStringList pages;
    const int count = document->pageCount();
    pages.reserve(std::min(count, 100000));
    try {
        for (int i = 0; i < count; ++i) {
            QString page = normalizeExtractedText(document->pageText(i).value_or(QString()));
            budget.spendText(page.size());
            pages.append(std::move(page));
        }
    } catch (const ImportBudgetExceeded&) {
        throw DocumentImportError::unreadable(fileName);
    }
    const std::optional<QString> title = document->title();
    return ImportedDocument(
        (title ? nonEmptyTrimmed(*title) : std::nullopt).value_or(fileNameWithoutExtension(path)),
        pages);
}

}  // namespace zeto
