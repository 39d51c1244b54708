/*
 * Reads a book in stages: the container entry names the package entry, the package gives the
 * spine, and the spine gives the chapter entries that are expanded and turned into sections. Each
 * stage needs the one before it, so a failure up to the package fails the import, while a single
 * unreadable chapter is only left out. One ImportBudget is charged throughout, and sizes are
 * checked against the archive's listing before chapters are expanded.
 */
#include "library/import/EPUBDocumentExtractor.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <new>

#include "library/import/DocumentImporter.h"
#include "library/import/DocumentTextDecoding.h"
#include "library/import/HTMLToText.h"
#include "library/import/ImportBudget.h"
#include "library/import/TextSectioning.h"
#include "library/import/XMLCollector.h"
#include "library/import/ZipArchive.h"

namespace zeto {

namespace {

// Percent-escapes decoded; none when they do not decode to valid UTF-8.
std::optional<QString> percentDecoded(const QString& text) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    const QString decoded = QString::fromUtf8(bytes);
    // fromUtf8 puts U+FFFD in place of invalid bytes, so only valid input survives the round trip:
    // "%FF" becomes the byte FF, then U+FFFD, then EF BF BD, which differs.
    if (decoded.toUtf8() != bytes)
        return std::nullopt;
    return decoded;
}

}  // namespace

std::optional<QString> EPUBDocumentExtractor::rootfilePath(const QString& containerXML) {
    XMLCollector collector({}, {QStringLiteral("rootfile")});
    collector.parse(containerXML);
    for (const XMLCollector::Element& element : collector.elements) {
        if (element.name != QLatin1String("rootfile"))
            continue;
        // The first rootfile decides. If it lacks the attribute the result is none, even when a
        // later one has it.
        const auto fullPath = element.attributes.constFind(QStringLiteral("full-path"));
        if (fullPath == element.attributes.constEnd())
            return std::nullopt;
        return percentDecoded(fullPath.value());
    }
    return std::nullopt;
}

EPUBDocumentExtractor::Package EPUBDocumentExtractor::parsePackage(const QString& packageXML) {
    XMLCollector collector({QStringLiteral("title")},
                           {QStringLiteral("item"), QStringLiteral("itemref")});
    collector.parse(packageXML);
    QHash<QString, QString> hrefs, mediaTypes;
    QStringList spine;
    // Items and spine references are gathered first and joined afterwards, so a spine may come
    // before the items it refers to. When two items share an id, the later one replaces the
    // earlier.
    for (const XMLCollector::Element& element : collector.elements) {
        const auto& a = element.attributes;
        if (element.name == QLatin1String("item")) {
            if (!a.contains(QStringLiteral("id")) || !a.contains(QStringLiteral("href")))
                continue;
            const QString id = a.value(QStringLiteral("id"));
            hrefs.insert(id, a.value(QStringLiteral("href")));
            mediaTypes.insert(id, a.value(QStringLiteral("media-type")).toLower());
        } else if (element.name == QLatin1String("itemref")) {
            if (a.contains(QStringLiteral("idref")))
                spine.append(a.value(QStringLiteral("idref")));
        }
    }
    Package package;
    for (const QString& idref : spine) {
        const auto href = hrefs.constFind(idref);
        if (href == hrefs.constEnd())
            continue;
        const QString mediaType = mediaTypes.value(idref);
        // An item without a media type is kept. Matching on "html" covers both "text/html" and
        // "application/xhtml+xml"; images and other items in the spine are dropped.
        if (mediaType.isEmpty() || mediaType.contains(QLatin1String("html")))
            package.spineHrefs.append(href.value());
    }
    package.title = nonEmptyTrimmed(collector.accumulatedText.value(QStringLiteral("title")));
    package.tooLarge = collector.tooManyElements;
    return package;
}

// The fragment is cut off before the escapes are decoded, so a "%23" stays part of the file name.
// The path is split after decoding, so "%2E%2E" counts as ".." too. From "OEBPS/pkg",
// "../Text/ch%201.xhtml#p2" gives "OEBPS/Text/ch 1.xhtml".
QString EPUBDocumentExtractor::resolveHref(const QString& href, const QString& baseFolder) {
    QString path = href.left(href.indexOf(QLatin1Char('#')) < 0 ? href.size()
                                                                : href.indexOf(QLatin1Char('#')));
    path = percentDecoded(path).value_or(path);
    QStringList segments;
    if (!path.startsWith(QLatin1Char('/')))
        segments = baseFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            // At the root there is nothing left to remove and the ".." is ignored: "../../a.xhtml"
            // seen from "OEBPS" gives "a.xhtml".
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments.append(segment);
    }
    return segments.join(QLatin1Char('/'));
}

QString EPUBDocumentExtractor::folderOf(const QString& entryPath) {
    const qsizetype slash = entryPath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : entryPath.left(slash);
}

// Only the budget's own exception is translated here. A DocumentImportError from read passes
// through as it is.
ImportedDocument EPUBDocumentExtractor::extract(const QString& path, ImportBudget& budget) const {
    const QString fileName = lastPathComponent(path);
    try {
        return read(path, budget);
    } catch (const ImportBudgetExceeded&) {
        throw DocumentImportError::unreadable(fileName);
    }
}

ImportedDocument EPUBDocumentExtractor::read(const QString& path, ImportBudget& budget) {
    const QString fileName = lastPathComponent(path);
    const auto unreadable = [&] { return DocumentImportError::unreadable(fileName); };
    const ImportLimits& limits = budget.limits();
    // One listing gives every entry's size; without one the archive cannot be read at all.
    std::optional<ZipArchive::Catalog> catalog;
    try {
        catalog = ZipArchive::catalog(path);
    } catch (...) {
        throw unreadable();
    }
    if (!catalog)
        throw unreadable();
    // Entries too large to hold fail the import; other failures are the Part's own.
    const auto read = [&](const QString& entry, qint64 limit) {
        budget.checkAbandoned();
        try {
            // The entry may fill its own limit or what is left of the archive budget, whichever is
            // smaller. The real size is charged after reading, so later entries get less.
            QByteArray bytes = ZipArchive::readEntry(entry, path, &*catalog,
                                                     std::min(limit, budget.archiveBytesLeft()));
            budget.spendArchiveBytes(bytes.size());
            return std::optional<QString>(decodeDocumentText(bytes));
        } catch (const ZipArchive::ZipError& error) {
            if (error.kind == ZipArchive::ZipError::Kind::entryTooLarge)
                throw unreadable();
            return std::optional<QString>();
        } catch (const ImportBudgetExceeded&) {
            // This handler must stay before the catch-all, which would otherwise turn a spent
            // budget into an entry that is merely absent.
            throw;
        } catch (...) {
            return std::optional<QString>();
        }
    };

    const std::optional<QString> container =
        read(QStringLiteral("META-INF/container.xml"), limits.containerBytes);
    if (!container)
        throw unreadable();
    const std::optional<QString> packagePath = rootfilePath(*container);
    if (!packagePath)
        throw unreadable();
    // A package that cannot be read and one that is empty are treated alike: both fail the import.
    const QString packageText = read(*packagePath, limits.packageBytes).value_or(QString());
    if (packageText.isEmpty())
        throw unreadable();
    const Package package = parsePackage(packageText);
    if (package.tooLarge)
        throw unreadable();
    const QString base = folderOf(*packagePath);

    // A spine that lists several fragments of one file reads that file once, at its first place.
    QStringList order;
    QSet<QString> seen;
    qint64 declared = 0;
    for (const QString& href : package.spineHrefs) {
        const QString entry = resolveHref(href, base);
        if (seen.contains(entry))
            continue;
        seen.insert(entry);
        order.append(entry);
        // Sizes are known before anything expands: a book too large is refused at once.
        const std::optional<qint64> size = catalog->size(entry);
        // An entry that the listing lacks adds nothing to the total but stays in the order; the
        // chapter loop then tries it and skips it if it cannot be read.
        if (!size)
            continue;
        if (*size > limits.chapterBytes)
            throw unreadable();
        declared += *size;
    }
    // The container and package were already charged, so the chapters' total is held against what
    // those two left over.
    if (declared > budget.archiveBytesLeft())
        throw unreadable();

    QHash<QString, QStringList> chapters;
    // Both ways of reading chapters end here, so both are charged alike: the expanded bytes before
    // decoding, then the text's length in UTF-16 units. A chapter without text is stored as an
    // empty list, which marks it as done.
    const auto convert = [&](const QString& entry, const QByteArray& bytes) {
        budget.spendArchiveBytes(bytes.size());
        QStringList sections =
            splitIntoSections(htmlToText(decodeDocumentText(bytes)), documentSectionLimit);
        qint64 length = 0;
        for (const QString& section : sections) length += section.size();
        budget.spendText(length);
        chapters.insert(entry, std::move(sections));
    };
    // Most books: every chapter from one unzip run. Should that run not follow its listing, or
    // for what it leaves out, one run per chapter.
    if (order.size() > 1) {
        // The copy lets a failed run be undone. Without it, chapters converted before the failure
        // would be charged a second time when they are read one by one.
        const ImportBudget before = budget;
        bool streamed = false;
        try {
            streamed = ZipArchive::readEntries(
                path, *catalog, seen,
                [&](const QString& entry, const QByteArray& bytes) { convert(entry, bytes); });
        } catch (const ImportBudgetExceeded&) {
            throw;
        } catch (const std::bad_alloc&) {
            // Running out of memory is not a reason to retry; it goes up to importDocument, which
            // reports the file as unreadable.
            throw;
        } catch (...) {
            // The outside program failed: one run per chapter is tried instead.
        }
        if (!streamed) {
            chapters.clear();
            budget = before;
        }
    }
    // After a full run this reads only what that run left out; after a failed one, or for a book
    // of one chapter, it reads them all.
    for (const QString& entry : order) {
        if (chapters.contains(entry))
            continue;
        budget.checkAbandoned();
        try {
            convert(entry, ZipArchive::readEntry(
                               entry, path, &*catalog,
                               std::min(limits.chapterBytes, budget.archiveBytesLeft())));
        } catch (const ZipArchive::ZipError& error) {
            // Other archive errors fall out of this handler, and the chapter is left out of the
            // book.
            if (error.kind == ZipArchive::ZipError::Kind::entryTooLarge)
                throw unreadable();
        } catch (const ImportBudgetExceeded&) {
            throw;
        } catch (...) {
            // A chapter that cannot be read is skipped.
        }
    }

    QStringList sections;
    QList<int> chapterStarts;
    // Following the spine order here makes the result independent of the order in which the
    // entries were delivered.
    for (const QString& entry : order) {
        const QStringList chapter = chapters.take(entry);
        if (chapter.isEmpty())
            continue;
        // Taken before the append, so it is the index of the chapter's first section: chapters of
        // 3 and 2 sections start at 0 and 3. A chapter without sections gets no start.
        chapterStarts.append(int(sections.size()));
        sections.append(chapter);
    }
    const QString title = package.title.value_or(fileNameWithoutExtension(path));
    return ImportedDocument(title, sections, chapterStarts);
}

}  // namespace zeto
