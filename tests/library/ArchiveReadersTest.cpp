/*
 * Runs the document import from the zip layer up: single entries read by name, bytes decoded to
 * text, DOCX and EPUB markup turned into text, and whole files taken through importDocument to a
 * title, sections and chapter starts. Most archives are built on the spot in scratch folders, so
 * each test decides exactly which entries, sizes and spellings the reader meets. The lower layers
 * report a ZipError with its kind, while importDocument reports a DocumentImportError that carries
 * the file's name. Limits are tested from the far side: an entry one byte too large, a false size,
 * a body longer than a section may be.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>

#include "library/DocumentFixtures.h"
#include "library/import/DOCXDocumentExtractor.h"
#include "library/import/DocumentImporter.h"
#include "library/import/DocumentTextDecoding.h"
#include "library/import/EPUBDocumentExtractor.h"
#include "library/import/ZipArchive.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

// The body goes in as raw markup, so callers pass elements, not plain text. The header declares
// UTF-8; a chapter in another charset has to be written out by hand.
QByteArray xhtml(const QByteArray& body, const QByteArray& head = {}) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
           "<head>" +
           head + "</head><body>" + body + "</body></html>";
}

// Pattern characters get a backslash, but a leading dash becomes the one-character class [-]: it
// still matches a dash, and the argument no longer starts with one.
TEST(ZipArchive, EntryNamesReachUnzipLiterally) {
    EXPECT_EQ(ZipArchive::escapeEntryPattern(QStringLiteral("a[1]*?.x")),
              QStringLiteral("a\\[1\\]\\*\\?.x"));
    EXPECT_EQ(ZipArchive::escapeEntryPattern(QStringLiteral("back\\slash")),
              QStringLiteral("back\\\\slash"));
    EXPECT_EQ(ZipArchive::escapeEntryPattern(QStringLiteral("-x")), QStringLiteral("[-]x"));

    const QString zip = test::makeZip(test::scratchFolder(QStringLiteral("zip")) + "/t.zip",
                                      {{QStringLiteral("-x"), "dash"},
                                       {QStringLiteral("a.txt"), "plain"},
                                       {QStringLiteral("we[ir]d*.txt"), "odd"}});
    // Unescaped, "-x" would start unzip's exclude list and pour out every entry.
    EXPECT_EQ(ZipArchive::readEntry(QStringLiteral("-x"), zip), QByteArray("dash"));
    // Read as a pattern, [ir] stands for a single i or r, so the unescaped name would not even
    // match its own entry.
    EXPECT_EQ(ZipArchive::readEntry(QStringLiteral("we[ir]d*.txt"), zip), QByteArray("odd"));
    try {
        // As a wildcard this would match a.txt. The error must carry the name as the caller gave
        // it, not its escaped form.
        ZipArchive::readEntry(QStringLiteral("a.tx?"), zip);
        FAIL() << "a wildcard matched";
    } catch (const ZipArchive::ZipError& error) {
        EXPECT_EQ(error.kind, ZipArchive::ZipError::Kind::entryNotFound);
        EXPECT_EQ(error.entry, QStringLiteral("a.tx?"));
    }
}

TEST(ZipArchive, AnEntryPastTheLimitIsRefusedBeforeItExpands) {
    const QString folder = test::scratchFolder(QStringLiteral("big"));
    QFile sparse(folder + QStringLiteral("/big.xhtml"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Resizing gives the file its length without writing the bytes. One byte over the limit is the
    // smallest size that must be refused.
    ASSERT_TRUE(sparse.resize(ZipArchive::entrySizeLimit + 1));
    sparse.close();
    const QString zip = folder + QStringLiteral("/big.zip");
    // Starts at -1 so that a status never filled in cannot pass for success.
    int status = -1;
    // The -j option drops the folder from the stored name, so the entry is found as plain
    // big.xhtml.
    test::runTool(QStringLiteral("/usr/bin/zip"),
                  {QStringLiteral("-q"), QStringLiteral("-j"), zip, sparse.fileName()}, &status);
    ASSERT_EQ(status, 0);
    try {
        ZipArchive::readEntry(QStringLiteral("big.xhtml"), zip);
        FAIL() << "read an oversized entry";
    } catch (const ZipArchive::ZipError& error) {
        EXPECT_EQ(error.kind, ZipArchive::ZipError::Kind::entryTooLarge);
    }
}

TEST(ZipArchive, AnEntryThatExpandsPastItsListedSizeIsCutOff) {
    const QString zip = test::makeZip(test::scratchFolder(QStringLiteral("liar")) + "/liar.zip",
                                      {{QStringLiteral("page.xhtml"), QByteArray(100000, 'a')}});
    QFile file(zip);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The central directory says 10 bytes; the data expands to 100 000.
    const qsizetype central = bytes.indexOf("PK\x01\x02");
    // A missing signature would give -1, and an archive with an entry starts with that entry's
    // local header, so a real match lies above 0.
    ASSERT_GT(central, 0);
    const quint32 lie = 10;
    // In a central directory header the uncompressed size is the four bytes at offset 24.
    // Overwriting them in place keeps the archive's length, so its other offsets still hold.
    memcpy(bytes.data() + central + 24, &lie, 4);
    // readAll left the position at the end; without the seek the changed bytes would be appended
    // after the old ones.
    file.seek(0);
    file.write(bytes);
    file.close();
    try {
        ZipArchive::readEntry(QStringLiteral("page.xhtml"), zip);
        FAIL() << "took more than the archive declared";
    } catch (const ZipArchive::ZipError& error) {
        // The same kind as for an entry over the limit: callers see one error whether the size was
        // listed or came out while expanding.
        EXPECT_EQ(error.kind, ZipArchive::ZipError::Kind::entryTooLarge);
    }
}

TEST(DecodeDocumentText, MarksThenUTF8ThenTheDeclaredCharsetThenLatin1) {
    QByteArray utf16le("\xFF\xFE", 2);
    // Each letter is followed by a zero byte, low byte first: S becomes 53 00. With the two-byte
    // mark that makes 14 bytes, and the mark must not show up in the text.
    for (char c : QByteArray("Shalom")) utf16le.append(c).append('\0');
    EXPECT_EQ(decodeDocumentText(utf16le), QStringLiteral("Shalom"));
    EXPECT_EQ(decodeDocumentText("\xEF\xBB\xBFtext"), QStringLiteral("text"));
    // E9 opens a three-byte sequence in UTF-8, so alone it is invalid. No charset is declared
    // either, which leaves Latin-1, where it is é.
    EXPECT_EQ(decodeDocumentText("\xE9"), QStringLiteral(u"é"));
    EXPECT_EQ(decodeDocumentText(QByteArray()), QString());

    // In both charsets the first letter is the byte F9, which never occurs in valid UTF-8, so
    // decoding has to move on to the declared charset. The declaration is tried both as an XML
    // encoding and as an HTML meta tag.
    const QString hebrew = QStringLiteral(u"שלום עולם");
    for (const char* charset : {"windows-1255", "ISO-8859-8"}) {
        QStringEncoder encode(charset);
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"" + QByteArray(charset) +
                               "\"?><p>" + QByteArray(encode(hebrew)) + "</p>";
        EXPECT_TRUE(decodeDocumentText(xml).contains(hebrew)) << charset;
        const QByteArray html = "<html><head><meta charset=\"" + QByteArray(charset) +
                                "\"></head><body>" + QByteArray(encode(hebrew)) + "</body></html>";
        EXPECT_TRUE(decodeDocumentText(html).contains(hebrew)) << charset;
    }
}

TEST(DOCXDocumentExtractor, ReadsRunsParagraphsTabsAndBreaks) {
    // The w prefix is never declared as a namespace here, so the extractor must not insist on one.
    const QString text = DOCXDocumentExtractor::plainText(QStringLiteral(
        "<w:document><w:body><w:p><w:r><w:t>Hello</w:t></w:r><w:r><w:t xml:space=\"preserve\"> "
        "world</w:t><w:tab/><w:t>tabbed</w:t><w:br/><w:t>broken</w:t></w:r></w:p><w:p><w:r><w:t>"
        "Second para</w:t></w:r></w:p><w:p></w:t><w:r><w:t>after a stray end</w:t></w:r></w:p>"
        "</w:body></w:document>"));
    // Runs join with nothing between them, a tab becomes a space, a break one newline and a new
    // paragraph a blank line. The stray end tag raises no error: the text before it is kept, the
    // text after it is missing.
    EXPECT_EQ(text, QStringLiteral("Hello world tabbed\nbroken\n\nSecond para"));
}

// The same box is stored under Choice and again under Fallback for readers that lack the first
// form; taking both would read it out twice.
TEST(DOCXDocumentExtractor, ATextBoxStoredTwiceIsReadOnce) {
    const QString text = DOCXDocumentExtractor::plainText(QStringLiteral(
        "<w:document xmlns:w=\"w\" xmlns:mc=\"mc\"><w:body><w:p><w:r><w:t>Before</w:t></w:r></w:p>"
        "<w:p><w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:txbxContent><w:p><w:r><w:t>"
        "Boxed</w:t></w:r></w:p></w:txbxContent></mc:Choice><mc:Fallback><w:pict><w:txbxContent>"
        "<w:p><w:r><w:t>Boxed</w:t></w:r></w:p></w:txbxContent></w:pict></mc:Fallback>"
        "</mc:AlternateContent></w:r></w:p><w:p><w:r><w:t>After</w:t></w:r></w:p></w:body>"
        "</w:document>"));
    EXPECT_EQ(text.count(QStringLiteral("Boxed")), 1);
    EXPECT_TRUE(text.contains(QLatin1String("Before")) && text.contains(QLatin1String("After")));

    const ImportedDocument libreOffice = importDocument(
        QUrl::fromLocalFile(test::fixture(QStringLiteral("documents/textbox-libreoffice.docx"))));
    // Sections are joined before counting, so a second copy that landed in another section would
    // be found as well.
    EXPECT_EQ(
        libreOffice.sections().join(QString()).count(QStringLiteral("Inside the text box once")),
        1);
    EXPECT_EQ(libreOffice.title(), QStringLiteral("Text box sample"));
}

TEST(DOCXDocumentExtractor, LongBodiesAreCutAtTheHardCap) {
    // 2000 words of five characters make 10 000 in a single paragraph. There is no paragraph break
    // to split at, so the cut has to fall inside it.
    const QString body = QStringLiteral("<w:document><w:body><w:p><w:r><w:t>") +
                         QStringLiteral("word ").repeated(2000) +
                         QStringLiteral("</w:t></w:r></w:p></w:body></w:document>");
    const QString folder = test::scratchFolder(QStringLiteral("longdocx"));
    const QString path =
        test::makeZip(folder + "/long.docx",
                      {{QStringLiteral("word/document.xml"), body.toUtf8()},
                       {QStringLiteral("docProps/core.xml"),
                        "<cp:coreProperties><dc:title>   </dc:title></cp:coreProperties>"}});
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(path));
    EXPECT_EQ(document.title(), QStringLiteral("long"));  // a blank title falls back to the name
    EXPECT_GT(document.sections().size(), 1);
    // At 4400 characters at most, a text of this length needs three sections or more.
    for (const QString& section : document.sections()) EXPECT_LE(section.size(), 4400);
}

TEST(EPUBDocumentExtractor, ReadsTheSpineWithItsChapterStarts) {
    const QString path = test::makeEPUB(
        test::scratchFolder(QStringLiteral("epub")) + "/book.epub", QStringLiteral("  My Book "),
        {{QStringLiteral("OEBPS/one.xhtml"),
          xhtml("<p>" + QByteArray("one ").repeated(700) + "</p><p>" +
                QByteArray("more ").repeated(500) + "</p>")},
         {QStringLiteral("OEBPS/text/three.xhtml"), xhtml("<h1>Three</h1>")}},
        {QStringLiteral("one.xhtml"), QStringLiteral("missing.xhtml"),
         QStringLiteral("text/three.xhtml")});
    // The first chapter has 2800 and 2500 characters in its two paragraphs, more than the 4400 one
    // section may hold, so it becomes sections 0 and 1. The missing file is skipped and leaves no
    // chapter start, which puts Three at section 2.
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(path));
    EXPECT_EQ(document.title(), QStringLiteral("My Book"));
    // An assertion, not an expectation, because sections()[2] is read below.
    ASSERT_EQ(document.sections().size(), 3);
    EXPECT_EQ(document.chapterStartSections(), (QList<int>{0, 2}));
    EXPECT_EQ(document.sections()[2], QStringLiteral("Three"));
}

TEST(EPUBDocumentExtractor, AFileNamedThroughManyFragmentsIsReadOnce) {
    const QString path = test::makeEPUB(
        test::scratchFolder(QStringLiteral("fragments")) + "/book.epub", QStringLiteral("Frag"),
        {{QStringLiteral("OEBPS/all.xhtml"), xhtml("<p id=\"a\">Alpha</p><p id=\"b\">Beta</p>")}},
        {QStringLiteral("all.xhtml#a"), QStringLiteral("all.xhtml#b"),
         QStringLiteral("all.xhtml")});
    // Without their fragments the three spine items name one file. It is read whole at its first
    // mention, and the later ones add neither text nor a chapter start.
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(path));
    EXPECT_EQ(document.sections(), QStringList{QStringLiteral("Alpha\n\nBeta")});
    EXPECT_EQ(document.chapterStartSections(), QList<int>{0});
}

TEST(EPUBDocumentExtractor, AChapterInAnotherCharsetIsDecodedWithIt) {
    QStringEncoder encode("windows-1255");
    // Built by hand because xhtml() would declare UTF-8. The import must find the charset in the
    // chapter's own XML declaration.
    const QByteArray chapter = "<?xml version=\"1.0\" encoding=\"windows-1255\"?><html><body><p>" +
                               QByteArray(encode(QStringLiteral(u"שלום עולם"))) +
                               "</p></body></html>";
    const QString path =
        test::makeEPUB(test::scratchFolder(QStringLiteral("charset")) + "/he.epub",
                       QStringLiteral("he"), {{QStringLiteral("OEBPS/c.xhtml"), chapter}});
    EXPECT_EQ(importDocument(QUrl::fromLocalFile(path)).sections(),
              QStringList{QStringLiteral(u"שלום עולם")});
}

TEST(EPUBDocumentExtractor, PackagesAndHrefsResolveAsTheBookSays) {
    // The image is dropped for its media type and "nothing" because the manifest has no such id.
    // An item without a media type stays, and so does one marked linear="no". The repeated a.xhtml
    // is kept at this stage; repeats are dropped later, when the book is read.
    const auto package = EPUBDocumentExtractor::parsePackage(QStringLiteral(
        "<package><metadata><DC:TITLE>Upper</DC:TITLE></metadata><manifest>"
        "<item id=\"a\" href=\"a.xhtml\"/><item id=\"img\" href=\"c.jpg\" "
        "media-type=\"image/jpeg\"/>"
        "<item id=\"b\" href=\"b.html\" media-type=\"text/html\"/></manifest><spine>"
        "<itemref idref=\"a\"/><itemref idref=\"img\"/><itemref idref=\"nothing\"/>"
        "<itemref idref=\"b\" linear=\"no\"/><itemref idref=\"a\"/></spine></package>"));
    EXPECT_EQ(package.title, QStringLiteral("Upper"));
    EXPECT_EQ(package.spineHrefs, (QStringList{QStringLiteral("a.xhtml"), QStringLiteral("b.html"),
                                               QStringLiteral("a.xhtml")}));
    // The fragment goes, %20 becomes a space, and the package's folder is put in front.
    EXPECT_EQ(EPUBDocumentExtractor::resolveHref(QStringLiteral("ch%201.xhtml#frag"),
                                                 QStringLiteral("OEBPS")),
              QStringLiteral("OEBPS/ch 1.xhtml"));
    // The first .. removes OEBPS and the other two find nothing left to remove, so the path cannot
    // climb above the archive's root: it stays an entry name.
    EXPECT_EQ(EPUBDocumentExtractor::resolveHref(QStringLiteral("../../../etc/passwd"),
                                                 QStringLiteral("OEBPS")),
              QStringLiteral("etc/passwd"));
    // A rootfile element without a path gives an empty optional, not an empty string.
    EXPECT_FALSE(
        EPUBDocumentExtractor::rootfilePath(QStringLiteral("<container><rootfile/></container>")));
}

TEST(EPUBDocumentExtractor, AHostileBookFailsCleanlyOrStaysInBounds) {
    const QString folder = test::scratchFolder(QStringLiteral("hostile"));
    // A spine of 10 000 items, of which only three exist, one of them named like an option.
    QStringList spine{QStringLiteral("-x")};
    // The loop ends at s9998, the last item of the spine and one that exists. Its text in the
    // result shows that the 9997 missing files before it neither stop the import nor cut the spine
    // short.
    for (int i = 0; i < 9999; ++i) spine << QStringLiteral("s%1.xhtml").arg(i);
    const QString many =
        test::makeEPUB(folder + "/many.epub", QStringLiteral("Many"),
                       {{QStringLiteral("OEBPS/-x"), xhtml("<p>dash</p>")},
                        {QStringLiteral("OEBPS/s0.xhtml"), xhtml("<p>zero</p>")},
                        {QStringLiteral("OEBPS/s9998.xhtml"), xhtml("<p>last</p>")}},
                       spine);
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(many));
    EXPECT_EQ(document.sections(), (QStringList{QStringLiteral("dash"), QStringLiteral("zero"),
                                                QStringLiteral("last")}));

    // A chapter larger than any entry is read: the import fails before expanding it.
    QFile zeros(folder + QStringLiteral("/OEBPS/zeros.xhtml"));
    QDir().mkpath(folder + QStringLiteral("/OEBPS"));
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    ASSERT_TRUE(zeros.resize(ZipArchive::entrySizeLimit + 4096));
    zeros.close();
    // The spine already lists zeros.xhtml, but the file is added to the archive afterwards by zip
    // itself, straight from disk.
    const QString huge = test::makeEPUB(folder + "/huge.epub", QStringLiteral("Huge"),
                                        {{QStringLiteral("OEBPS/a.xhtml"), xhtml("<p>a</p>")}},
                                        {QStringLiteral("a.xhtml"), QStringLiteral("zeros.xhtml")});
    QProcess add;
    // zip stores the path as it is given, so it must run in this folder for the entry to be named
    // OEBPS/zeros.xhtml, as the spine expects.
    add.setWorkingDirectory(folder);
    add.start(QStringLiteral("/usr/bin/zip"),
              {QStringLiteral("-q"), huge, QStringLiteral("OEBPS/zeros.xhtml")});
    // This only shows that zip ran and ended. Had it not added the entry, the chapter would count
    // as missing, the import would succeed and FAIL below would report it.
    ASSERT_TRUE(add.waitForFinished(120000));
    QFile::remove(zeros.fileName());
    try {
        importDocument(QUrl::fromLocalFile(huge));
        FAIL() << "imported a book with an oversized chapter";
    } catch (const DocumentImportError& error) {
        // Unlike a missing chapter, an oversized one fails the whole book, although a.xhtml could
        // be read. The zip error arrives as an import error with the file's name.
        EXPECT_EQ(error, DocumentImportError::unreadable(QStringLiteral("huge.epub")));
    }
}

TEST(DocumentImport, BrokenArchivesAreUnreadable) {
    const QString folder = test::scratchFolder(QStringLiteral("broken"));
    const QString good = test::makeEPUB(folder + "/good.epub", QStringLiteral("Good"),
                                        {{QStringLiteral("OEBPS/c.xhtml"), xhtml("<p>Text</p>")}});
    QFile whole(good);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The file closes when the lambda returns, so its bytes are on disk before the import opens
    // it.
    const auto write = [&](const QString& name, const QByteArray& data) {
        QFile out(folder + QLatin1Char('/') + name);
        out.open(QIODevice::WriteOnly);
        out.write(data);
        return out.fileName();
    };
    // A zip keeps its central directory at the end, so the first half alone has lost the list of
    // entries.
    const QString truncated = write(QStringLiteral("truncated.epub"), bytes.left(bytes.size() / 2));
    const QString notZip = write(QStringLiteral("not-a-zip.docx"), "just some text\n");
    // A sound zip, but without the container file that leads to an EPUB's package.
    const QString noContainer = test::makeZip(folder + "/bare.epub", {{QStringLiteral("x"), "y"}});
    for (const QString& path :
         {truncated, notZip, noContainer, folder + QStringLiteral("/missing.epub")}) {
        try {
            importDocument(QUrl::fromLocalFile(path));
            // Not FAIL, which would leave the test at once: the remaining paths are still to be
            // tried.
            ADD_FAILURE() << "imported " << path.toStdString();
        } catch (const DocumentImportError& error) {
            EXPECT_EQ(error.kind, DocumentImportError::Kind::unreadable) << path.toStdString();
            // The payload is the file name alone, such as truncated.epub, without its folder.
            EXPECT_EQ(error.payload, lastPathComponent(path));
        }
    }
}

}  // namespace
}  // namespace zeto
