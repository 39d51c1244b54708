// No document, however it was made, takes more than the import's budget: each hostile shape ends
// with the import's own error, before it can take the application's memory with it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include <sys/stat.h>

#include "library/DocumentFixtures.h"
#include "library/import/DOCXDocumentExtractor.h"
#include "library/import/DocumentImporter.h"
#include "library/import/EPUBDocumentExtractor.h"
#include "library/import/XMLCollector.h"
#include "library/import/ZipArchive.h"
#include "support/HostileBooks.h"

namespace zeto {
namespace {

// The body goes in unescaped, so a caller can pass markup. The wrapper adds under 200 bytes, too
// little to matter against the limits used below.
QByteArray xhtml(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head></head><body>" +
           body + "</body></html>";
}

// Its path has to match the entry under which epubWithPackage stores the package, or the import
// would not find it.
const QByteArray container =
    "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"OEBPS/content.opf\"/>"
    "</rootfiles></container>";

// An EPUB whose package is `package` as it stands.
QString epubWithPackage(const QString& path, const QByteArray& package,
                        const QList<std::pair<QString, QByteArray>>& more = {}) {
    QList<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("mimetype"), "application/epub+zip"},
        {QStringLiteral("META-INF/container.xml"), container},
        {QStringLiteral("OEBPS/content.opf"), package}};
    return test::makeZip(path, entries + more);
}

// Puts the whole body into a single run of one paragraph, so the size of the text is the only
// thing that grows. Without `core` the archive has no properties entry at all.
QString docx(const QString& path, const QByteArray& body, const QByteArray& core = {}) {
    QList<std::pair<QString, QByteArray>> entries{
        {QStringLiteral("word/document.xml"), "<w:document><w:body><w:p><w:r><w:t>" + body +
                                                  "</w:t></w:r></w:p></w:body></w:document>"}};
    if (!core.isEmpty())
        entries.append({QStringLiteral("docProps/core.xml"), core});
    return test::makeZip(path, entries);
}

// Small limits, so that small fixtures pass them.
ImportLimits smallLimits() {
    // Limits not set here keep their defaults. The chapter limit is a quarter of the archive
    // limit, so one chapter can be too large while the book is not, and several permitted chapters
    // can be too large together.
    ImportLimits limits;
    limits.archiveBytes = 1 << 20;
    limits.chapterBytes = 256 << 10;
    limits.containerBytes = 4 << 10;
    limits.packageBytes = 64 << 10;
    limits.corePropertiesBytes = 16 << 10;
    // This counts characters of text, not bytes of the archive, and at 200 000 it is well below
    // the 1 048 576 bytes allowed. A wordy book can therefore fail on its text alone.
    limits.textLength = 200'000;
    return limits;
}

TEST(ImportBudget, EveryHostileShapeEndsWithTheImportsOwnError) {
    const QString folder = test::scratchFolder(QStringLiteral("budget"));
    const QByteArray words = QByteArray("word ").repeated(1000);  // 5 000 characters
    QList<std::pair<QString, QByteArray>> tenLarge, tenWordy;
    QStringList tenHrefs;
    // Each large chapter is 200 KiB, under the 256 allowed, but ten make 2000 KiB against 1024.
    // Each wordy one holds 30 000 characters, so ten make 300 000 against 200 000 while their
    // bytes stay within the archive limit.
    for (int i = 0; i < 10; ++i) {
        const QString name = QStringLiteral("OEBPS/c%1.xhtml").arg(i);
        tenLarge.append({name, xhtml("<p>" + QByteArray(200 << 10, 'a') + "</p>")});
        tenWordy.append({name, xhtml("<p>" + words.repeated(6) + "</p>")});
    }
    struct Case {
        const char* what;
        QString path;
    };
    // The sizes follow from smallLimits and must move with it. The package has 4000 items of 22
    // bytes, 88 000 against 65 536. The container is padded by 8 KiB against 4, the single chapter
    // has 300 KiB against 256, the large Word body 1100 KiB against 1024, and the wordy one 250
    // 000 characters against 200 000.
    const Case cases[] = {
        // The package of the 153 KB book that took 7.9 GB: items of nothing, by the million.
        {"a package larger than any book's",
         epubWithPackage(folder + "/items.epub",
                         "<package><manifest>" +
                             QByteArray("<i x=\"1\" y=\"2\" z=\"3\"/>").repeated(4000) +
                             "</manifest></package>")},
        {"a container larger than any book's",
         test::makeZip(folder + "/container.epub", {{QStringLiteral("META-INF/container.xml"),
                                                     container + QByteArray(8 << 10, ' ')}})},
        {"one chapter larger than a chapter may be",
         test::makeEPUB(folder + "/chapter.epub", QStringLiteral("Big"),
                        {{QStringLiteral("OEBPS/big.xhtml"),
                          xhtml("<p>" + QByteArray(300 << 10, 'a') + "</p>")}})},
        {"chapters larger together than a book may be",
         test::makeEPUB(folder + "/chapters.epub", QStringLiteral("Many"), tenLarge)},
        {"chapters with more text together than a book may hold",
         test::makeEPUB(folder + "/wordy.epub", QStringLiteral("Wordy"), tenWordy)},
        {"a Word body larger than a book may be",
         docx(folder + "/large.docx", QByteArray(1100 << 10, 'a'))},
        {"a Word body with more text than a book may hold",
         docx(folder + "/wordy.docx", words.repeated(50))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The failure inside is not fatal, so one shape that imports does not hide the result of
        // the others. An exception of another type is not caught here and fails the test, since
        // the import promises its own error.
        try {
            importDocument(QUrl::fromLocalFile(c.path), smallLimits());
            ADD_FAILURE() << "imported";
        } catch (const DocumentImportError& error) {
            // The error is the same for each limit and names only the file. A new row therefore
            // has to be sized with care: a fixture that is broken in some other way could pass
            // here too.
            EXPECT_EQ(error, DocumentImportError::unreadable(QFileInfo(c.path).fileName()));
        }
    }

    // Within the same limits a book of that size reads, and a title past its file's limit falls
    // back to the document's name.
    const ImportedDocument fits =
        importDocument(QUrl::fromLocalFile(test::makeEPUB(
                           folder + "/fits.epub", QStringLiteral("Fits"), tenWordy.mid(0, 2))),
                       smallLimits());
    // Two wordy chapters make 60 000 characters, under the 200 000, so the refusals above come
    // from the amount and not from the way these books are built.
    EXPECT_EQ(fits.chapterStartSections()->size(), 2);
    // The title is 20 KiB against the 16 allowed for the properties. Only the title is given up:
    // the body is still imported, and "titled.docx" supplies the name without its extension.
    const ImportedDocument titled = importDocument(
        QUrl::fromLocalFile(docx(folder + "/titled.docx", "Hello",
                                 "<cp:coreProperties><dc:title>" + QByteArray(20 << 10, 't') +
                                     "</dc:title></cp:coreProperties>")),
        smallLimits());
    EXPECT_EQ(titled.title(), QStringLiteral("titled"));
}

TEST(ImportBudget, APDFWithMoreTextThanABookMayHoldIsRefused) {
    // One page holds 1499 characters after trimming, which alone is under the tight limit of 2000.
    // The second page brings the sum to 2998, so the refusal depends on adding the pages up.
    const QString page = QStringLiteral("word ").repeated(300).trimmed();
    const QString path = test::makePDF(
        test::scratchFolder(QStringLiteral("pdf-budget")) + QStringLiteral("/wordy.pdf"),
        {page, page, page});
    ImportLimits tight = smallLimits();
    tight.textLength = 2000;  // the three pages hold 4 500 characters
    try {
        importDocument(QUrl::fromLocalFile(path), tight);
        ADD_FAILURE() << "imported";
    } catch (const DocumentImportError& error) {
        EXPECT_EQ(error, DocumentImportError::unreadable(QStringLiteral("wordy.pdf")));
    }
    // The same file is read again with a wider limit, which shows that the limit alone decided.
    // Each page then gives one section.
    ImportLimits roomy = smallLimits();
    roomy.textLength = 100'000;
    EXPECT_EQ(importDocument(QUrl::fromLocalFile(path), roomy).sections().size(), 3);
}

TEST(ImportBudget, AWordBodyPastTheBudgetIsRefusedBeforeItExpands) {
    // The shape of the 382 KB Word file that took 6 GB: one run of words, here just past what a
    // whole import may read. What the archive declares is checked first, so none of it inflates.
    const QString large = test::streamedDOCX(
        test::scratchFolder(QStringLiteral("declared")) + QStringLiteral("/words.docx"),
        test::framed("<w:document><w:body><w:p><w:r><w:t>", "word ",
                     ImportLimits{}.archiveBytes / 5 + 1,
                     "</w:t></w:r></w:p></w:body></w:document>"));
    try {
        importDocument(QUrl::fromLocalFile(large));
        FAIL() << "imported a body past the budget";
    } catch (const DocumentImportError& error) {
        EXPECT_EQ(error, DocumentImportError::unreadable(QStringLiteral("words.docx")));
    }
}

TEST(XMLCollector, KeepsOnlyTheElementsItIsAskedFor) {
    // The first set names the elements whose text is gathered, the second those that are kept with
    // their attributes. Names match without their prefix, so "dc:title" counts as "title".
    XMLCollector collector({QStringLiteral("title")}, {QStringLiteral("item")});
    collector.parse(QStringLiteral("<package><dc:title>T</dc:title><manifest>") +
                    QStringLiteral("<i x=\"1\"/>").repeated(1000) +
                    QStringLiteral("<item id=\"a\" href=\"a.xhtml\"/></manifest></package>"));
    // The thousand "i" elements leave no trace, so memory follows what was asked for and not what
    // the file holds. The assertion is fatal because the next line reads the first element.
    ASSERT_EQ(collector.elements.size(), 1);
    EXPECT_EQ(collector.elements[0].name, QStringLiteral("item"));
    EXPECT_EQ(collector.accumulatedText.value(QStringLiteral("title")), QStringLiteral("T"));
    EXPECT_FALSE(collector.tooManyElements);

    // More than any book lists: the collector stops, and the package says so.
    const QString many = QStringLiteral("<package><spine>") +
                         QStringLiteral("<itemref idref=\"a\"/>").repeated(kMaxXMLElements + 1) +
                         QStringLiteral("</spine></package>");
    EXPECT_TRUE(EPUBDocumentExtractor::parsePackage(many).tooLarge);

    // Nesting past any real file's is read as the end of a malformed text, not followed down.
    XMLCollector deep({}, {QStringLiteral("rootfile")});
    // The rootfile comes after the nesting limit, so an empty list shows that parsing stopped
    // there and did not merely report failure at the end.
    EXPECT_FALSE(deep.parse(QStringLiteral("<a>").repeated(kMaxXMLDepth + 10) +
                            QStringLiteral("<rootfile/>")));
    EXPECT_TRUE(deep.elements.isEmpty());
    // Stopping is not the same as losing everything: text gathered before the limit is still
    // returned, and what follows it is not.
    EXPECT_EQ(DOCXDocumentExtractor::plainText(QStringLiteral("<w:p><w:t>kept</w:t></w:p>") +
                                               QStringLiteral("<w:r>").repeated(kMaxXMLDepth + 10) +
                                               QStringLiteral("<w:t>lost</w:t>")),
              QStringLiteral("kept"));
}

TEST(ZipArchive, ManyEntriesComeFromOneRunInTheArchivesOrder) {
    const QString folder = test::scratchFolder(QStringLiteral("stream"));
    QList<std::pair<QString, QByteArray>> entries;
    // Contents differ in value and length: e0.txt is empty, e3.txt is "333", and e12.txt has 24
    // characters. A cut made one byte off between entries would show in the comparison.
    for (int i = 0; i < 50; ++i)
        entries.append({QStringLiteral("e%1.txt").arg(i), QByteArray::number(i).repeated(i)});
    entries.append({QStringLiteral("-x"), "dash"});
    entries.append({QStringLiteral("empty"), ""});
    const QString zip = test::makeZip(folder + "/many.zip", entries);
    const std::optional<ZipArchive::Catalog> catalog = ZipArchive::catalog(zip);
    ASSERT_TRUE(catalog);
    // "missing" is in no entry. Asking for it does not make the run fail; nothing is handed over
    // for it.
    QSet<QString> wanted{QStringLiteral("-x"), QStringLiteral("empty"), QStringLiteral("missing")};
    // Taking every third entry leaves unwanted ones in between, whose bytes have to be skipped
    // without shifting the entries after them.
    for (int i = 0; i < 50; i += 3) wanted.insert(QStringLiteral("e%1.txt").arg(i));
    QList<std::pair<QString, QByteArray>> handed;
    ASSERT_TRUE(ZipArchive::readEntries(zip, *catalog, wanted,
                                        [&](const QString& name, const QByteArray& bytes) {
                                            handed.append({name, bytes});
                                        }));
    // The expected list is built by walking the entries as they were archived, because a QSet has
    // no order of its own. It holds 17 numbered entries, "-x" and "empty".
    QList<std::pair<QString, QByteArray>> expected;
    for (const auto& entry : entries)
        if (wanted.contains(entry.first))
            expected.append(entry);
    EXPECT_EQ(handed, expected);
}

TEST(ZipArchive, ARunThatDoesNotFollowItsListingIsNotTrusted) {
    // The central directory says 10 bytes; the data expands to 100 000.
    const QString zip = test::makeZip(test::scratchFolder(QStringLiteral("liars")) + "/liar.zip",
                                      {{QStringLiteral("a.xhtml"), "first"},
                                       {QStringLiteral("page.xhtml"), QByteArray(100000, 'a')},
                                       {QStringLiteral("z.xhtml"), "last"}});
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    qsizetype central = -1;
    // Each central directory record starts with this signature and has its file name 46 bytes in.
    // The search goes by name, because the other two entries have records of the same form.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0;
         at = bytes.indexOf("PK\x01\x02", at + 4))
        if (bytes.mid(at + 46, 10) == "page.xhtml")
            central = at;
    ASSERT_GT(central, 0);
    const quint32 lie = 10;
    // The uncompressed size stands 24 bytes into the record as a little-endian number, so the
    // plain copy relies on a little-endian machine. It replaces four bytes in place, and the
    // offsets of the archive stay valid.
    memcpy(bytes.data() + central + 24, &lie, 4);
    // Reading left the position at the end of the file, so without this the changed copy would be
    // appended.
    file.seek(0);
    file.write(bytes);
    file.close();
    // The listing is still well formed, so it reads without complaint. The lie can only come out
    // when the data is expanded.
    const std::optional<ZipArchive::Catalog> catalog = ZipArchive::catalog(zip);
    ASSERT_TRUE(catalog);
    // The altered entry is not among those wanted, but it lies between them. Its declared length
    // decides where the next entry begins in the run, so a wrong one makes the whole run fail.
    EXPECT_FALSE(ZipArchive::readEntries(zip, *catalog,
                                         {QStringLiteral("a.xhtml"), QStringLiteral("z.xhtml")},
                                         [](const QString&, const QByteArray&) {}));
}

TEST(ZipArchive, ASpecialFileIsNoArchive) {
    const QString fifo = test::scratchFolder(QStringLiteral("fifo")) + QStringLiteral("/book.epub");
    // Opening a pipe for reading waits until something opens it for writing, which nothing here
    // does. A check that opened the file first would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(ZipArchive::catalog(fifo));
    // The two ways in report it differently: the catalog comes back absent, while reading one
    // entry throws.
    EXPECT_THROW(ZipArchive::readEntry(QStringLiteral("x"), fifo), ZipArchive::ZipError);
}

}  // namespace
}  // namespace zeto
