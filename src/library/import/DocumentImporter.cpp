/*
 * Decides which URLs and dropped items name an importable document, and runs the import with the
 * reader that fits the path's extension. importDocument checks the type first, then that the path
 * is a regular file, then lets the reader work within one budget, and refuses a result that holds
 * only white space. Failures derived from std::exception leave it as a DocumentImportError.
 */
#include "library/import/DocumentImporter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <exception>

#include "library/import/DOCXDocumentExtractor.h"
#include "library/import/EPUBDocumentExtractor.h"
#include "library/import/PDFDocumentExtractor.h"
#include "platform/fileurl/FileURL.h"

namespace zeto {

namespace {

bool isImportableExtension(const QString& path) {
    const QString extension = pathExtension(path).toLower();
    return extension == QLatin1String("pdf") || extension == QLatin1String("epub") ||
           extension == QLatin1String("docx");
}

}  // namespace

QString pathExtension(const QString& path) {
    const QString name = lastPathComponent(path);
    // The last dot counts: "Notes.v2.pdf" gives "pdf". "Book." gives an empty extension, and
    // fileNameWithoutExtension then keeps the name whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that only starts with a dot (".pdf") has no extension.
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

QString lastPathComponent(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/'))) p.chop(1);
    return p == QLatin1String("/") ? p : p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString fileNameWithoutExtension(const QString& path) {
    const QString name = lastPathComponent(path);
    const QString extension = pathExtension(path);
    return extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
}

std::optional<QUrl> importableDocumentURL(const QUrl& url) {
    if (!url.isLocalFile())
        return std::nullopt;
    const QUrl pathURL = fileurl::filePathURL(url).value_or(url);
    const QString local = pathURL.toLocalFile();
    if (local.isEmpty())
        return std::nullopt;
    const QString standardized = QDir::cleanPath(local);
    if (standardized.isEmpty())
        return std::nullopt;
    // The name as given is tried first, so a link called "Book.pdf" keeps its own path whatever it
    // points to. Links are followed only when that name has no fitting extension;
    // canonicalFilePath is empty for a path that does not exist.
    if (isImportableExtension(standardized))
        return QUrl::fromLocalFile(standardized);
    const QString resolved = QFileInfo(standardized).canonicalFilePath();
    if (!resolved.isEmpty() && isImportableExtension(resolved))
        return QUrl::fromLocalFile(resolved);
    return std::nullopt;
}

std::optional<QUrl> droppedFileURL(const QVariant& item) {
    if (!item.isValid() || item.isNull())
        return std::nullopt;
    switch (item.metaType().id()) {
        case QMetaType::QByteArray: {
            const QUrl url(QString::fromUtf8(item.toByteArray()), QUrl::TolerantMode);
            if (!url.isValid() || url.isEmpty())
                return std::nullopt;
            return url;
        }
        case QMetaType::QUrl:
            return item.toUrl();
        case QMetaType::QString: {
            const QString text = item.toString();
            // Only text that starts with "file:" is parsed as a URL. Other text is taken as a
            // path, so a "#" or "%20" in a file name stays literal.
            if (text.startsWith(QLatin1String("file:"))) {
                const QUrl url(text, QUrl::TolerantMode);
                if (!url.isValid())
                    return std::nullopt;
                return url;
            }
            return QUrl::fromLocalFile(text);
        }
        default:
            return std::nullopt;
    }
}

const DocumentTextExtracting* documentExtractor(const QString& extension) {
    // One shared reader per format, built on first use. The caller gets a pointer to it and must
    // not delete it.
    static const PDFDocumentExtractor pdf;
    static const EPUBDocumentExtractor epub;
    static const DOCXDocumentExtractor docx;
    const QString lower = extension.toLower();
    if (lower == QLatin1String("pdf"))
        return &pdf;
    if (lower == QLatin1String("epub"))
        return &epub;
    if (lower == QLatin1String("docx"))
        return &docx;
    return nullptr;
}

ImportedDocument importDocument(const QUrl& url, const ImportLimits& limits) {
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    const QString extension = pathExtension(path).toLower();
    const DocumentTextExtracting* extractor = documentExtractor(extension);
    if (!extractor)
        throw DocumentImportError::unsupportedType(extension);
    // Only a regular file is opened: a FIFO would hold the import (and the quit) for ever.
    if (!QFileInfo(path).isFile())
        throw DocumentImportError::unreadable(lastPathComponent(path));
    ImportBudget budget(limits);
    // DocumentImportError does not derive from std::exception, so a reader's own error and the
    // "empty" one thrown inside this block pass the handler unchanged. With that base class,
    // "locked" and "empty" would both turn into "unreadable".
    try {
        ImportedDocument document = extractor->extract(path, budget);
        const QStringList& sections = document.sections();
        // all_of is true for an empty list, so a document without sections is reported as empty
        // too.
        if (std::all_of(sections.begin(), sections.end(),
                        [](const QString& section) { return section.trimmed().isEmpty(); }))
            throw DocumentImportError::empty(lastPathComponent(path));
        return document;
    } catch (const std::exception&) {
        // Never a library's own failure (an allocation past what is left of the memory, an
        // outside program that could not run): the document's own error.
        throw DocumentImportError::unreadable(lastPathComponent(path));
    }
}

}  // namespace zeto
