#include "library/import/DOCXDocumentExtractor.h"

#include <QList>
#include <QXmlStreamReader>

#include "library/import/DocumentImporter.h"
#include "library/import/DocumentTextDecoding.h"
#include "library/import/ImportBudget.h"
#include "library/import/TextSectioning.h"
#include "library/import/XMLCollector.h"
#include "library/import/ZipArchive.h"
#include "library/import/ZipReader.h"

namespace zeto {

namespace {

// The element's name as normalizedElementName gives it, without a copy for the plain lower-case
// ASCII names a Word body is made of; `scratch` holds any other.
QStringView elementName(QStringView qualified, QString& scratch) {
    for (const QChar c : qualified) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || (u >= u'A' && u <= u'Z')) {
            scratch = normalizedElementName(qualified);
            return scratch;
        }
    }
    const qsizetype colon = qualified.indexOf(QLatin1Char(':'));
    return colon >= 0 ? qualified.sliced(colon + 1) : qualified;
}

// Collects the text of the runs of one parse. Word stores a text box twice, once for current
// readers (mc:Choice) and once for old ones (mc:Fallback): only the first branch of each
// alternate-content element is read.
class DOCXTextParser {
public:
    explicit DOCXTextParser(qint64 maxLength) : maxLength_(maxLength) {}
    QString output;

    // False past the nesting any real document has: the rest is read as malformed.
    bool start(QStringView name) {
        if (openIsAlternateContent_.size() >= kMaxXMLDepth)
            return false;
        const bool isBranch =
            (name == QLatin1String("choice") || name == QLatin1String("fallback")) &&
            !openIsAlternateContent_.isEmpty() && openIsAlternateContent_.last();
        openIsAlternateContent_.append(name == QLatin1String("alternatecontent"));
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return true;
        }
        if (name == QLatin1String("alternatecontent"))
            branchTaken_.append(false);
        if (isBranch && !branchTaken_.isEmpty()) {
            if (branchTaken_.last()) {
                skipDepth_ = 1;
                return true;
            }
            branchTaken_.last() = true;
        }
        if (name == QLatin1String("t"))
            ++textRunDepth_;
        else if (name == QLatin1String("tab"))
            append(u" ");
        else if (name == QLatin1String("br") || name == QLatin1String("cr"))
            append(u"\n");
        return true;
    }

    void end(QStringView name) {
        if (!openIsAlternateContent_.isEmpty())
            openIsAlternateContent_.removeLast();
        if (skipDepth_ > 0) {
            --skipDepth_;
            return;
        }
        if (name == QLatin1String("alternatecontent") && !branchTaken_.isEmpty())
            branchTaken_.removeLast();
        if (name == QLatin1String("t"))
            textRunDepth_ = std::max(0, textRunDepth_ - 1);
        else if (name == QLatin1String("p"))
            append(u"\n\n");
    }

    void characters(QStringView text) {
        if (textRunDepth_ >= 1 && skipDepth_ == 0)
            append(text);
    }

private:
    void append(QStringView text) {
        if (output.size() + text.size() > maxLength_)
            throw ImportBudgetExceeded{};
        output += text;
    }

    qint64 maxLength_;
    int textRunDepth_ = 0;
    int skipDepth_ = 0;  // inside a branch already read in its other form
    // For each open element, whether it is an alternate-content one.
    QList<bool> openIsAlternateContent_;
    QList<bool> branchTaken_;
};

// The archive's parts, read in this process; a part that this reader leaves to unzip (see
// ZipReader) is read through unzip with one listing of the archive for all of them.
class DOCXParts {
public:
    explicit DOCXParts(const QString& path) : path_(path) {
        try {
            archive_ = ZipReader::Archive::open(path);
        } catch (...) {
        }
    }

    QByteArray read(const QString& name, qint64 maxBytes) {
        if (archive_)
            if (std::optional<QByteArray> bytes = archive_->readEntry(name, maxBytes))
                return *std::move(bytes);
        if (!listed_) {
            listed_ = true;
            try {
                catalog_ = ZipArchive::catalog(path_);
            } catch (...) {
            }
        }
        return ZipArchive::readEntry(name, path_, catalog_ ? &*catalog_ : nullptr, maxBytes);
    }

private:
    QString path_;
    std::optional<ZipReader::Archive> archive_;
    bool listed_ = false;
    std::optional<ZipArchive::Catalog> catalog_;
};

std::optional<QString> coreTitle(DOCXParts& parts, qint64 maxBytes) {
    QString text;
    try {
        text = decodeDocumentText(parts.read(QStringLiteral("docProps/core.xml"), maxBytes));
    } catch (...) {
        return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    XMLCollector collector({QStringLiteral("title")});
    collector.parse(text);
    const auto found = collector.accumulatedText.constFind(QStringLiteral("title"));
    if (found == collector.accumulatedText.constEnd())
        return std::nullopt;
    return nonEmptyTrimmed(found.value());
}

}  // namespace

QString DOCXDocumentExtractor::plainText(const QString& documentXML, qint64 maxLength) {
    DOCXTextParser parser(maxLength);
    // Given as text: the declared encoding has been applied already.
    QXmlStreamReader reader(documentXML);
    reader.setNamespaceProcessing(false);
    QString scratch;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (!parser.start(elementName(reader.qualifiedName(), scratch)))
                    return normalizeExtractedText(parser.output);
                break;
            case QXmlStreamReader::EndElement:
                parser.end(elementName(reader.qualifiedName(), scratch));
                break;
            case QXmlStreamReader::Characters:
                parser.characters(reader.text());
                break;
            default:
                break;
        }
    }
    return normalizeExtractedText(parser.output);
}

ImportedDocument DOCXDocumentExtractor::extract(const QString& path, ImportBudget& budget) const {
    const QString fileName = lastPathComponent(path);
    DOCXParts parts(path);
    try {
        QString xml;
        try {
            const QByteArray bytes =
                parts.read(QStringLiteral("word/document.xml"), budget.archiveBytesLeft());
            budget.spendArchiveBytes(bytes.size());
            xml = decodeDocumentText(bytes);
        } catch (const ImportBudgetExceeded&) {
            throw;
        } catch (...) {
            throw DocumentImportError::unreadable(fileName);
        }
        if (xml.isEmpty())
            throw DocumentImportError::unreadable(fileName);
        QString text = plainText(xml, budget.textLeft());
        xml = QString();
        budget.spendText(text.size());
        const QStringList sections = splitIntoSections(text, documentSectionLimit);
        text = QString();
        const QString title = coreTitle(parts, std::min(budget.limits().corePropertiesBytes,
                                                        budget.archiveBytesLeft()))
                                  .value_or(fileNameWithoutExtension(path));
        return ImportedDocument(title, sections);
    } catch (const ImportBudgetExceeded&) {
        throw DocumentImportError::unreadable(fileName);
    }
}

}  // namespace zeto
