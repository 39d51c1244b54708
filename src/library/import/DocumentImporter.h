#pragma once
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

#include "library/import/DocumentImportError.h"
#include "library/import/DocumentTextExtracting.h"
#include "library/import/ImportBudget.h"
#include "library/import/ImportedDocument.h"

// The front door for documents: which URLs name a readable document, and the import itself.
namespace zeto {

// The URL to import, or none when it does not name a PDF, EPUB or DOCX file.
std::optional<QUrl> importableDocumentURL(const QUrl& url);
// A dropped item (bytes of a URL, a URL, a "file:" text or a path) as a file URL.
std::optional<QUrl> droppedFileURL(const QVariant& item);
// The reader for a path extension, compared lower-cased; none for other types.
const DocumentTextExtracting* documentExtractor(const QString& extension);
// The whole pipeline, within `limits`; throws DocumentImportError.
ImportedDocument importDocument(const QUrl& url, const ImportLimits& limits = {});

// Foundation's names for the parts of a path.
QString pathExtension(const QString& path);             // "Book.PDF" -> "PDF"
QString lastPathComponent(const QString& path);         // "/a/Book.pdf" -> "Book.pdf"
QString fileNameWithoutExtension(const QString& path);  // "/a/Book.pdf" -> "Book"

}  // namespace zeto
