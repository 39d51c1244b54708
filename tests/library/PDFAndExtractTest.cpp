/*
 * Imports PDF, EPUB and DOCX documents and checks the title, the sections, the report and the
 * refusals that come out. Some tests call importDocument or documentImportReport in process; the
 * ExtractMode tests start the zetoreader binary with --extract and read its exit code and printed
 * lines. Expected text comes from three places: literals turned into documents at run time,
 * fixture files, and outside tools such as pdftotext, pandoc and docx2txt, whose output is
 * compared after the helpers at the top have evened out white space. Files made during a run go
 * into scratch folders, and each test builds what it needs, so no test depends on another having
 * run.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

#include "library/DocumentFixtures.h"
#include "library/import/DocumentImportReport.h"
#include "library/import/DocumentImporter.h"
#include "library/import/EPUBDocumentExtractor.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

// These two are read from the system's documentation folder, not from the fixtures, so
// RealDocumentsAgreeWithTheToolsPeopleUse needs both installed on the machine.
const QString libtasn1 = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
const QString liveManual = QStringLiteral("/usr/share/doc/live-manual/epub/live-manual.en.epub");

// The words of a text in order: what two extractions must share apart from white space.
QStringList words(const QString& text) {
    // Skipping empty parts matters at the ends of a text: leading or trailing white space would
    // otherwise give an empty word, and sharedBigrams would build a pair from it.
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// pdftotext marks its right-to-left and left-to-right runs (U+202A to U+202E); compared without
// those and without white space.
QString withoutWhiteSpace(const QString& text) {
    // The two marks U+200E and U+200F lie outside the dropped range, so they stay and still count
    // as a difference.
    QString out;
    for (QChar c : text)
        if (!c.isSpace() && (c.unicode() < 0x202A || c.unicode() > 0x202E))
            out += c;
    return out;
}

// The share of the reference's consecutive word pairs that the text has too.
double sharedBigrams(const QStringList& text, const QStringList& reference) {
    // Counts each pair of the text, so that a match can be used up once. For the text "a b a b"
    // the counts are "a b" 2 and "b a" 1; the reference "a b a b a b" has five pairs, of which two
    // and one find a match, giving 3 / 5 = 0.6.
    QHash<QString, int> pairs;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        ++pairs[text[i] + QLatin1Char(' ') + text[i + 1]];
    int shared = 0;
    for (qsizetype i = 0; i + 1 < reference.size(); ++i) {
        // operator[] adds a pair the text lacks with the count 0, which then fails the test below.
        // The reference into the hash is good only until the next insertion, so it must not
        // outlive this round of the loop.
        int& left = pairs[reference[i] + QLatin1Char(' ') + reference[i + 1]];
        if (left > 0) {
            --left;
            ++shared;
        }
    }
    // A reference of fewer than two words has no pairs, and 1.0 avoids dividing by zero. An empty
    // reference therefore scores full marks, so a caller has to rule that out first. Words found
    // only in the text lower the score just where they split a pair of the reference.
    return reference.size() < 2 ? 1.0 : double(shared) / double(reference.size() - 1);
}

// pandoc's plain text of each content file the book's spine names, once each, in spine order.
QString pandocByChapter(const QString& epub) {
    // unzip -p writes the entry's bytes to standard output. The package path is fixed, so this
    // works only for a book that keeps its package at OEBPS/content.opf.
    const QString package = QString::fromUtf8(
        test::runTool(QStringLiteral("/usr/bin/unzip"),
                      {QStringLiteral("-p"), epub, QStringLiteral("OEBPS/content.opf")}));
    QStringList seen;
    QString text;
    for (const QString& href : EPUBDocumentExtractor::parsePackage(package).spineHrefs) {
        const QString entry = EPUBDocumentExtractor::resolveHref(href, QStringLiteral("OEBPS"));
        // Several spine items can lead to the same content file. Reading it again would repeat its
        // words in the reference, and the repeated pairs would find no match in the imported text.
        if (seen.contains(entry))
            continue;
        seen << entry;
        const QString file =
            test::scratchFolder(QStringLiteral("chapter")) + QStringLiteral("/c.xhtml");
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(
            test::runTool(QStringLiteral("/usr/bin/unzip"), {QStringLiteral("-p"), epub, entry}));
        // Closing writes out what QFile still holds in its buffer; pandoc opens the file by name
        // next and would otherwise see it cut short.
        out.close();
        // The added newline keeps the last word of one chapter from running into the first word of
        // the next.
        text +=
            QString::fromUtf8(test::runTool(
                QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("html"),
                                           QStringLiteral("-t"), QStringLiteral("plain"), file})) +
            QLatin1Char('\n');
    }
    return text;
}

// What one --extract run left behind. The lines are the output cut at every newline, so a printed
// text that itself holds a newline takes up more than one index here.
struct ExtractRun {
    int status = -1;
    QStringList lines;
};

// Runs the reader as a separate process and waits up to three minutes for it. Only standard output
// ends up in the lines; QProcess keeps standard error in a channel of its own, which is not read
// here.
ExtractRun extract(const QString& path) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The output is decoded as UTF-8 below and holds Hebrew and box-drawing characters, so the
    // child is given a UTF-8 locale whatever LANG the test itself runs under.
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"),
                  {QStringLiteral("--extract"), path});
    process.waitForFinished(180000);
    return {process.exitCode(),
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))};
}

TEST(PDFDocumentExtractor, OneSectionPerPageWithTextAndItsTitle) {
    const QString folder = test::scratchFolder(QStringLiteral("pdf"));
    // 16 characters 200 times make 3,200, well above the 2,200 the size check below asks for, even
    // if the trailing space is trimmed.
    const QString longPage = QStringLiteral("Long page text. ").repeated(200);
    const QString three =
        test::makePDF(folder + "/three.pdf", {QStringLiteral("First page"), QString(), longPage},
                      QStringLiteral("  Spaced Title  "));
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(three));
    EXPECT_EQ(document.title(), QStringLiteral("Spaced Title"));
    ASSERT_EQ(document.sections().size(), 2);  // the blank page is gone
    EXPECT_EQ(document.sections()[0], QStringLiteral("First page"));
    EXPECT_GT(document.sections()[1].size(), 2200);  // a page is never split
    // Pages are not chapters: a PDF with several sections still reports no chapter starts.
    EXPECT_FALSE(document.chapterStartSections());

    // A title of nothing but spaces counts as none, and the file's name without its extension
    // takes its place.
    const QString untitled =
        test::makePDF(folder + "/Plain Name.pdf", {QStringLiteral("x")}, QStringLiteral("   "));
    EXPECT_EQ(importDocument(QUrl::fromLocalFile(untitled)).title(), QStringLiteral("Plain Name"));
}

// A long document's pages are read side by side: each still comes whole, in its place, blank
// ones left out, and a book past the text budget is still refused.
TEST(PDFDocumentExtractor, ALongDocumentsPagesKeepTheirOrder) {
    const QString folder = test::scratchFolder(QStringLiteral("pdf-long"));
    QStringList pages;
    // Pages 5, 22, 39, 56 and 73 are blank, which leaves 85 of the 90. The others carry their own
    // number and from one to seven words, so a swapped, lost or truncated page shows: page 8 reads
    // "Page 8 says word word.", since 8 % 7 + 1 is 2.
    for (int i = 0; i < 90; ++i)
        pages << (i % 17 == 5 ? QString()
                              : QStringLiteral("Page %1 says %2.")
                                    .arg(i)
                                    .arg(QStringLiteral("word ").repeated(i % 7 + 1).trimmed()));
    const QString path = test::makePDF(folder + "/long.pdf", pages, QStringLiteral("Long"));
    QStringList expected = pages;
    expected.removeAll(QString());
    EXPECT_EQ(importDocument(QUrl::fromLocalFile(path)).sections(), expected);

    ImportLimits tight;
    // The longest single page has 48 characters, so no page comes near this limit alone. The
    // import is refused only if the lengths of pages read side by side are added up.
    tight.textLength = 1000;  // the pages hold about 1 900 characters
    try {
        importDocument(QUrl::fromLocalFile(path), tight);
        ADD_FAILURE() << "imported";
    } catch (const DocumentImportError& error) {
        // Going over the budget gives the same error as a damaged file, and it carries the bare
        // file name, not the path.
        EXPECT_EQ(error, DocumentImportError::unreadable(QStringLiteral("long.pdf")));
    }
}

// Sets up one file for each way a PDF can be refused, plus an encrypted one that must still open,
// then compares the kind of error, which decides what the user is told.
TEST(PDFDocumentExtractor, LockedScannedAndFakePDFsAreRefused) {
    const QString folder = test::scratchFolder(QStringLiteral("refusals"));
    const QString plain = test::makePDF(folder + "/plain.pdf", {QStringLiteral("Secret text")});
    const QString locked = folder + QStringLiteral("/locked.pdf");
    test::runTool(QStringLiteral("qpdf"),
                  {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                   QStringLiteral("256"), QStringLiteral("--"), plain, locked});
    // The result of qpdf is not looked at, so the file's existence stands in for it. Without this
    // check a failed qpdf run would surface later as an unreadable file instead of a locked one.
    ASSERT_TRUE(QFile::exists(locked));
    const QString openable = folder + QStringLiteral("/owner-only.pdf");
    // This copy is encrypted as well, yet its text must come out: encryption by itself is no
    // ground for refusal.
    test::runTool(QStringLiteral("qpdf"),
                  {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                   QStringLiteral("256"), QStringLiteral("--"), plain, openable});
    ASSERT_TRUE(QFile::exists(openable));
    EXPECT_EQ(importDocument(QUrl::fromLocalFile(openable)).sections(),
              QStringList{QStringLiteral("Secret text")});

    // A page that is only a picture has no text layer. The file is a valid PDF, so the import gets
    // as far as finding no text and reports it as empty, not unreadable.
    QImage scan(400, 300, QImage::Format_RGB32);
    scan.fill(Qt::white);
    scan.save(folder + QStringLiteral("/scan.png"));
    const QString imageOnly = folder + QStringLiteral("/scan.pdf");
    test::runTool(QStringLiteral("img2pdf"),
                  {folder + QStringLiteral("/scan.png"), QStringLiteral("-o"), imageOnly});
    ASSERT_TRUE(QFile::exists(imageOnly));
    QFile fake(folder + QStringLiteral("/fake.pdf"));
    fake.open(QIODevice::WriteOnly);
    fake.write("this is not a PDF at all\n");
    fake.close();

    // A path where no file exists is expected to give the same kind as a file that is not a PDF.
    const std::pair<QString, DocumentImportError::Kind> cases[] = {
        {locked, DocumentImportError::Kind::locked},
        {imageOnly, DocumentImportError::Kind::empty},
        {fake.fileName(), DocumentImportError::Kind::unreadable},
        {folder + QStringLiteral("/absent.pdf"), DocumentImportError::Kind::unreadable},
    };
    for (const auto& [path, kind] : cases) {
        try {
            importDocument(QUrl::fromLocalFile(path));
            ADD_FAILURE() << "imported " << path.toStdString();
        } catch (const DocumentImportError& error) {
            EXPECT_EQ(error.kind, kind) << path.toStdString();
        }
    }
}

TEST(DocumentImportReport, PrintsEightPreviewsAndTheRest) {
    const QString folder = test::scratchFolder(QStringLiteral("report"));
    QList<std::pair<QString, QByteArray>> chapters;
    // Nine chapters are one more than the report previews. The first is a single run of 200
    // characters, to make its preview overflow; the others hold a line break, to show how one is
    // printed.
    for (int i = 0; i < 9; ++i)
        chapters.append(
            {QStringLiteral("OEBPS/c%1.xhtml").arg(i),
             "<html><body><p>" +
                 (i == 0 ? QByteArray(200, 'x') : "Line one<br/>line " + QByteArray::number(i)) +
                 "</p></body></html>"});
    const DocumentImportReport report = documentImportReport(
        test::makeEPUB(folder + "/nine.epub", QStringLiteral("Nine"), chapters));
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.lines[0], QStringLiteral(u"── Document import: nine.epub ──────────────"));
    EXPECT_EQ(report.lines[1], QStringLiteral("Title:    Nine"));
    EXPECT_EQ(report.lines[2], QStringLiteral("Sections: 9"));
    // Previews start at index 5. The count in brackets is the section's full length, 200, while
    // the text after it stops at 160 characters and ends in an ellipsis.
    EXPECT_EQ(report.lines[5], QStringLiteral(u"  [0] (200 chars) ") +
                                   QString(160, QLatin1Char('x')) + QChar(0x2026));
    EXPECT_EQ(report.lines[6], QStringLiteral(u"  [1] (15 chars) Line one⏎line 1"));
    // Eight previews fill indexes 5 to 12, so the line for the rest comes at 13 and counts 9 - 8 =
    // 1.
    EXPECT_EQ(report.lines[13], QStringLiteral(u"  … and 1 more"));
    EXPECT_EQ(report.lines.last(), QStringLiteral(u"\n✓ Imported successfully."));

    // Exactly eight sections is the boundary: all of them are shown, and a line saying "and 0
    // more" must not appear.
    chapters.removeLast();
    const DocumentImportReport eight = documentImportReport(
        test::makeEPUB(folder + "/eight.epub", QStringLiteral("Eight"), chapters));
    for (const QString& line : eight.lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral(u"  … and "))) << line.toStdString();
}

TEST(ExtractMode, RealDocumentsAgreeWithTheToolsPeopleUse) {
    // One document with the tool it is measured against. The program is normally a command to run
    // with the arguments; "pandoc-by-chapter" is a marker that sends the case to pandocByChapter
    // instead, so its arguments stay empty.
    struct Case {
        QString path;
        QString program;
        QStringList arguments;
        QString title;
    };
    const QString pandocEPUB = test::fixture(QStringLiteral("documents/bilingual-pandoc.epub"));
    const QString officeEPUB =
        test::fixture(QStringLiteral("documents/bilingual-libreoffice.epub"));
    const QString pandocDOCX = test::fixture(QStringLiteral("documents/bilingual-pandoc.docx"));
    const QString officeDOCX =
        test::fixture(QStringLiteral("documents/bilingual-libreoffice.docx"));
    const QString bilingual = QStringLiteral(u"Reading Aloud — קריאה בקול");
    const Case cases[] = {
        {libtasn1,
         QStringLiteral("pdftotext"),
         {libtasn1, QStringLiteral("-")},
         QStringLiteral("libtasn1")},
        // pandoc refuses this book ("No entry on path: OEBPS/about-manual.xhtml#o8": its spine
        // names fragments of files); it reads each of its content files instead.
        {liveManual,
         QStringLiteral("pandoc-by-chapter"),
         {},
         QStringLiteral("Live Systems Manual")},
        {pandocEPUB,
         QStringLiteral("pandoc"),
         {QStringLiteral("-t"), QStringLiteral("plain"), pandocEPUB},
         bilingual},
        {officeEPUB,
         QStringLiteral("pandoc"),
         {QStringLiteral("-t"), QStringLiteral("plain"), officeEPUB},
         bilingual},
        {pandocDOCX, QStringLiteral("docx2txt"), {pandocDOCX, QStringLiteral("-")}, bilingual},
        {officeDOCX, QStringLiteral("docx2txt"), {officeDOCX, QStringLiteral("-")}, bilingual},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const ExtractRun run = extract(c.path);
        ASSERT_EQ(run.status, 0);
        // value() gives an empty string for an index past the end, so a report that is too short
        // fails the comparison instead of stopping the whole program.
        EXPECT_EQ(run.lines.value(1), QStringLiteral("Title:    ") + c.title);
        // The same file is imported again in process, which gives the full sections to compare;
        // the printed report holds only shortened previews.
        const ImportedDocument document = importDocument(QUrl::fromLocalFile(c.path));
        EXPECT_EQ(run.lines.value(2),
                  QStringLiteral("Sections: %1").arg(document.sections().size()));
        for (int i = 0; i < std::min<qsizetype>(8, document.sections().size()); ++i)
            EXPECT_TRUE(run.lines.value(5 + i).startsWith(QStringLiteral("  [%1] (").arg(i)));

        const QString theirs = c.program == QLatin1String("pandoc-by-chapter")
                                   ? pandocByChapter(c.path)
                                   : QString::fromUtf8(test::runTool(c.program, c.arguments));
        // This has to come before the comparison: with no reference words sharedBigrams returns
        // 1.0, and a tool that printed nothing would pass as perfect agreement.
        ASSERT_FALSE(theirs.isEmpty()) << c.program.toStdString();
        const QString ours = document.sections().join(QLatin1Char('\n'));
        if (c.program == QLatin1String("pdftotext")) {
            // The same text layer read the same way: equal once white space is gone, and the
            // hyphens (pdftotext drops every one at a line's end, we keep those outside a word).
            const QString a = withoutWhiteSpace(ours).remove(QLatin1Char('-'));
            const QString b = withoutWhiteSpace(theirs).remove(QLatin1Char('-'));
            // Walks to the first character that differs. Reaching the end of ours, together with
            // equal sizes, means the texts are equal; otherwise the message shows 40 characters
            // from each side at that place instead of two whole books.
            qsizetype at = 0;
            while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
            EXPECT_EQ(a.size(), b.size());
            EXPECT_EQ(at, a.size()) << "first difference: ours \"" << a.mid(at, 40).toStdString()
                                    << "\", theirs \"" << b.mid(at, 40).toStdString() << "\"";
        } else {
            // pandoc and docx2txt add their own markup (list bullets, heading rules, link
            // notes); the words and their order must still agree.
            EXPECT_GE(sharedBigrams(words(ours), words(theirs)), 0.95) << c.program.toStdString();
        }
    }
}

// The same lines written by three PDF producers: Hebrew lines (with an English name and numbers
// in two of them) on the first page, an English paragraph with one Hebrew word on the second.
const QStringList hebrewLines{
    QStringLiteral(u"מדריך קצר לקריאה בקול"),
    QStringLiteral(u"הקורא שומע כל מילה בזמן שהיא מודגשת על המסך."),
    QStringLiteral(u"התוכנה ZetoReader קוראת כל מסמך בקול."),
    QStringLiteral(u"גרסה 2 יצאה בשנת 2024 עם קולות חדשים."),
};
const QString englishWithHebrew =
    QStringLiteral(u"This is an English paragraph with the Hebrew word שלום in the middle of it.");

TEST(PDFDocumentExtractor, HebrewPagesComeInReadingOrderFromEveryProducer) {
    // This one is written during the test by makePDF, while the other two are fixtures. The four
    // Hebrew lines form page one and the English paragraph page two.
    const QString qtPDF = test::makePDF(
        test::scratchFolder(QStringLiteral("hebrew-pdf")) + QStringLiteral("/hebrew-qt.pdf"),
        {hebrewLines.join(QLatin1Char('\n')), englishWithHebrew}, QStringLiteral("Hebrew"));
    const QString producers[] = {test::fixture(QStringLiteral("documents/hebrew-cairo.pdf")),
                                 test::fixture(QStringLiteral("documents/hebrew-libreoffice.pdf")),
                                 qtPDF};
    for (const QString& path : producers) {
        SCOPED_TRACE(path.toStdString());
        const ImportedDocument document = importDocument(QUrl::fromLocalFile(path));
        ASSERT_EQ(document.sections().size(), 2);
        EXPECT_EQ(document.sections()[0].split(QLatin1Char('\n')), hebrewLines);
        // The paragraph may be wrapped differently by each producer, so line breaks are folded
        // into single spaces here. The Hebrew page is compared line by line, because there the
        // breaks are part of what is checked.
        EXPECT_EQ(document.sections()[1].simplified(), englishWithHebrew);
        for (int page = 0; page < 2; ++page) {
            // pdftotext counts pages from 1 and sections count from 0. The two match up only
            // because neither page is blank, since a blank page would give no section.
            const QString number = QString::number(page + 1);
            const QString theirs = QString::fromUtf8(test::runTool(
                QStringLiteral("pdftotext"), {QStringLiteral("-f"), number, QStringLiteral("-l"),
                                              number, path, QStringLiteral("-")}));
            EXPECT_EQ(withoutWhiteSpace(document.sections()[page]), withoutWhiteSpace(theirs))
                << "page " << page + 1;
        }
    }
}

// The paragraphs LibreOffice itself exported as text from the document it wrote as PDF and DOCX.
QStringList officeParagraphs(const QString& name) {
    QFile file(test::fixture(QStringLiteral("documents/") + name));
    // An ASSERT macro returns without a value, which a function with a result cannot do, so this
    // is an EXPECT. If the file does not open, the list comes back empty and the caller's check
    // for ten paragraphs stops the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark, carriage returns and soft hyphens are not visible text, and one left in a
    // paragraph would break the exact comparisons made with it.
    text.remove(QChar(0xFEFF)).remove(QLatin1Char('\r')).remove(QChar(0x00AD));
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(PDFDocumentExtractor, AnOfficeSuitesHebrewDocumentReadsAsItsOwnTextExport) {
    // A Hebrew page (a heading naming an English product, lines with more Latin than Hebrew,
    // prices, percentages, a date, a time, degrees, thousands, a paragraph the page wraps) and an
    // English one (a well-known word broken after its hyphen, OP-TIONAL broken by the layout).
    const QStringList paragraphs = officeParagraphs(QStringLiteral("hebrew-mixed-libreoffice.txt"));
    ASSERT_EQ(paragraphs.size(), 10);
    const ImportedDocument pdf = importDocument(QUrl::fromLocalFile(
        test::fixture(QStringLiteral("documents/hebrew-mixed-libreoffice.pdf"))));
    ASSERT_EQ(pdf.sections().size(), 2);
    const QStringList pages[] = {pdf.sections()[0].split(QLatin1Char('\n')),
                                 pdf.sections()[1].split(QLatin1Char('\n'))};
    // Of the ten paragraphs the first eight are on the Hebrew page and the last two on the English
    // one.
    const QStringList expected[] = {paragraphs.mid(0, 8), paragraphs.mid(8)};
    for (int page = 0; page < 2; ++page) {
        // Equal sizes are required before the loop, which uses one index for both lists.
        ASSERT_EQ(pages[page].size(), expected[page].size()) << pdf.sections()[page].toStdString();
        for (qsizetype i = 0; i < expected[page].size(); ++i)
            EXPECT_EQ(pages[page][i], expected[page][i]) << "page " << page + 1 << ", line " << i;
    }
    const ImportedDocument docx = importDocument(QUrl::fromLocalFile(
        test::fixture(QStringLiteral("documents/hebrew-mixed-libreoffice.docx"))));
    // Joining the sections and cutting them again at newlines makes the check independent of where
    // the importer divides a DOCX into sections: only the paragraphs and their order count.
    EXPECT_EQ(docx.sections().join(QLatin1Char('\n')).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              paragraphs);
}

// Two line ends with a hyphen, told apart by what stands around them. Between the digits of
// "1990-" and "2000" both the hyphen and the line break stay; between the letters of "hyphen-" and
// "ated" both go, leaving "hyphenated".
TEST(PDFDocumentExtractor, ALineEndHyphenGoesOnlyInsideAWord) {
    const QString pdf = test::makePDF(
        test::scratchFolder(QStringLiteral("hyphen-pdf")) + QStringLiteral("/hyphens.pdf"),
        {QStringLiteral("The years 1990-\n2000 were busy, and the word hyphen-\nated is whole.")},
        QStringLiteral("Hyphens"));
    const ImportedDocument document = importDocument(QUrl::fromLocalFile(pdf));
    ASSERT_EQ(document.sections().size(), 1);
    EXPECT_EQ(document.sections()[0],
              QStringLiteral("The years 1990-\n2000 were busy, and the word hyphenated is whole."));
}

TEST(ExtractMode, RefusalsSayWhyAndExitOne) {
    const QString folder = test::scratchFolder(QStringLiteral("extract-refusals"));
    QFile text(folder + QStringLiteral("/notes.txt"));
    text.open(QIODevice::WriteOnly);
    text.write("plain text\n");
    text.close();
    QFile fake(folder + QStringLiteral("/fake.epub"));
    fake.open(QIODevice::WriteOnly);
    // The content starts like a PDF under an .epub name. It must be refused under its own name,
    // not imported as the other format.
    fake.write("%PDF-1.4 not an epub\n");
    fake.close();
    const QString emptyDOCX = test::fixture(QStringLiteral("documents/empty-libreoffice.docx"));
    // The message is in the interface language; each names what it refuses.
    const std::pair<QString, QString> cases[] = {
        {text.fileName(), QStringLiteral(".txt")},
        {fake.fileName(), QStringLiteral("fake.epub")},
        {emptyDOCX, QStringLiteral("empty-libreoffice.docx")},
    };
    for (const auto& [path, named] : cases) {
        const ExtractRun run = extract(path);
        EXPECT_EQ(run.status, 1) << path.toStdString();
        // The checks below index the first two lines directly, so a shorter output has to end the
        // test here.
        ASSERT_GE(run.lines.size(), 2);
        EXPECT_TRUE(run.lines[0].startsWith(QStringLiteral(u"── Document import: ")));
        EXPECT_TRUE(run.lines[1].startsWith(QStringLiteral(u"✗ Import failed: ")));
        EXPECT_TRUE(run.lines[1].contains(named)) << run.lines[1].toStdString();
    }
}

}  // namespace
}  // namespace zeto

namespace zeto {
namespace {

TEST(ExtractMode, ANameWhoseBytesAreNotUTF8IsRead) {
    const QString folder = test::scratchFolder(QStringLiteral("extract-bytes"));
    // "bad", the bytes FF FE, "name.pdf": no UTF-8 text names it.
    const QByteArray name = QFile::encodeName(folder) + "/bad\xff\xfename.pdf";
    const QString pdf = test::makePDF(folder + QStringLiteral("/good.pdf"),
                                      {QStringLiteral("Words on an old disk")});
    // The PDF is first written under a plain name, then renamed with the C library call, which
    // takes the raw bytes. A QString holds UTF-16 text and cannot carry this name through QFile.
    ASSERT_EQ(::rename(QFile::encodeName(pdf).constData(), name.constData()), 0);
    // Through a shell: a program's arguments as bytes, as a terminal gives them.
    QProcess process;
    // After -c, sh takes the next arguments as $0 and $1, here the binary and the folder. The
    // shell's printf turns the octal \377\376 into the bytes FF FE, so they never pass through a
    // QString. exec puts the reader in the shell's place, which makes the exit code read below the
    // reader's own.
    process.start(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("exec \"$0\" --extract \"$1\"/\"$(printf 'bad\\377\\376name.pdf')\""),
         QStringLiteral(ZETO_BINARY_DIR "/zetoreader"), folder});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Words on an old disk"))) << out.toStdString();
    ::unlink(name.constData());  // a name Qt cannot remove
}

}  // namespace
}  // namespace zeto

namespace zeto {
namespace {

TEST(ExtractMode, AnEncryptedBookFromATerminalAsksForNoPassword) {
    // unzip asks an encrypted entry's password on the controlling terminal, whatever its input.
    const QString folder = test::scratchFolder(QStringLiteral("extract-encrypted"));
    // The two entries carry the names an EPUB is expected to have. Their folders are made first,
    // because opening a file for writing does not create them.
    for (const char* name : {"META-INF/container.xml", "OEBPS/content.opf"}) {
        QDir().mkpath(folder + QStringLiteral("/staging/") +
                      QFileInfo(QString::fromLatin1(name)).path());
        QFile file(folder + QStringLiteral("/staging/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<container/>");
    }
    int status = -1;
    // zip runs inside the staging folder so that entry names start at META-INF and OEBPS, and it
    // writes the archive one level up, outside the folder it is packing. -P passes the password as
    // an argument, so zip itself does not ask for one.
    test::runTool(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("cd '%1/staging' && /usr/bin/zip -q -P secret -r ../locked.epub .")
             .arg(folder)},
        &status);
    ASSERT_EQ(status, 0);
    QProcess process;
    // script runs the command on a pseudo-terminal, which gives unzip a controlling terminal to
    // ask on even when the tests run without one. Nobody answers there, so a prompt would show as
    // the wait below running out. The recording goes to /dev/null, and script still copies what
    // the reader prints to its own standard output.
    process.start(QStringLiteral("/usr/bin/script"),
                  {QStringLiteral("-qec"),
                   QStringLiteral("'%1' --extract '%2/locked.epub'")
                       .arg(QStringLiteral(ZETO_BINARY_DIR "/zetoreader"), folder),
                   QStringLiteral("/dev/null")});
    // Before, the import waited out unzip's time limit of a minute at the prompt.
    ASSERT_TRUE(process.waitForFinished(40000));
    EXPECT_TRUE(process.readAllStandardOutput().contains("Import failed"));
}

}  // namespace
}  // namespace zeto
