// One input through every reader of untrusted document text: entry decoding, the XHTML text
// extractor, the DOCX body reader, the EPUB container and package readers with href resolution,
// and the sectioner. A broken invariant stops the run as a crash does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "library/import/DOCXDocumentExtractor.h"
#include "library/import/DocumentTextDecoding.h"
#include "library/import/EPUBDocumentExtractor.h"
#include "library/import/HTMLToText.h"
#include "library/import/ImportedDocument.h"
#include "library/import/TextSectioning.h"

namespace {

void require(bool holds, const QString& what = QString()) {
    if (holds)
        return;
    std::fprintf(stderr, "broken invariant: %s\n", what.toUtf8().constData());
    std::abort();
}

// What a reader hands on: no section longer than twice the limit, none blank once the document
// is made (a hard cut may leave a piece of white space, which the document drops).
void checkSections(const QString& text, int limit) {
    const zeto::ImportedDocument document(QStringLiteral("t"),
                                          zeto::splitIntoSections(text, limit));
    for (const QString& section : document.sections()) {
        require(!section.trimmed().isEmpty() || document.sections().size() == 1,
                QStringLiteral("a blank section"));
        require(zeto::graphemeCount(section) <= 2 * limit,
                QStringLiteral("a section of %1 characters for the limit %2: \"%3\"")
                    .arg(zeto::graphemeCount(section))
                    .arg(limit)
                    .arg(section.left(200)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = zeto::decodeDocumentText(bytes);
    const int limit = 1 + (size > 0 ? data[0] % 200 : 0);

    const QString chapter = zeto::htmlToText(text);
    require(!chapter.contains(QLatin1Char('\r')) && !chapter.contains(QLatin1Char('\t')));
    checkSections(chapter, limit);
    const QString body = zeto::DOCXDocumentExtractor::plainText(text);
    require(body == zeto::DOCXDocumentExtractor::plainTextThroughStreamReader(text),
            QStringLiteral("the Word body reads otherwise than through the stream reader"));
    checkSections(body, limit);

    if (const auto root = zeto::EPUBDocumentExtractor::rootfilePath(text))
        zeto::EPUBDocumentExtractor::resolveHref(*root, QString());
    for (const QString& href : zeto::EPUBDocumentExtractor::parsePackage(text).spineHrefs) {
        const QString entry =
            zeto::EPUBDocumentExtractor::resolveHref(href, QStringLiteral("OEBPS"));
        // Whatever the book says, an entry path stays inside the archive.
        require(!entry.startsWith(QLatin1Char('/')));
        require(!entry.split(QLatin1Char('/')).contains(QStringLiteral("..")));
    }
    return 0;
}
