/*
 * Checks the way from a dropped value to an imported document: whether the value names a file,
 * whether that file is of a type that can be imported, what a refusal says, and how the sections
 * of a result are tidied. Many paths here are never created, so those checks rest on the name
 * alone, while the link test makes real files because a link has to be followed on disk. The
 * messages are compared in English, which is why that test runs in a fixture that switches the
 * shared language and puts it back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QUrl>

#include "foundation/Localization.h"
#include "library/DocumentFixtures.h"
#include "library/import/DocumentImporter.h"
#include "platform/fileurl/FileURL.h"

namespace zeto {
namespace {

// The language belongs to a shared object that outlives the test, so it is saved before the switch
// and restored afterwards. Otherwise later tests in the same process would run in English too.
class InEnglish : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Localization::shared().language;
        Localization::shared().language = AppLanguage::english;
    }
    void TearDown() override { Localization::shared().language = saved_; }

private:
    // The initial value is only a placeholder: SetUp overwrites it before TearDown reads it.
    AppLanguage saved_ = AppLanguage::hebrew;
};

TEST(ImportableDocumentURL, TakesTheLastExtensionInAnyCase) {
    for (const char* name : {"Book.PDF", "story.Epub", "notes.docx", "Report.DOCX"})
        EXPECT_TRUE(importableDocumentURL(QUrl::fromLocalFile(QStringLiteral("/tmp/x/") + name)))
            << name;
    // "archive.pdf.zip" counts as a zip because only the last extension decides, and ".pdf" is a
    // hidden file's name with nothing before the dot.
    for (const char* name : {"notes.txt", "noextension", "archive.pdf.zip", ".pdf"})
        EXPECT_FALSE(importableDocumentURL(QUrl::fromLocalFile(QStringLiteral("/tmp/x/") + name)))
            << name;
    // A supported extension is not enough: the URL has to name a local file.
    EXPECT_FALSE(importableDocumentURL(QUrl(QStringLiteral("https://example.com/a.pdf"))));
    // Dot segments are resolved in the result, so "/tmp/x/../Book.pdf" comes back as
    // "/tmp/Book.pdf".
    EXPECT_EQ(importableDocumentURL(QUrl::fromLocalFile(QStringLiteral("/tmp/x/../Book.pdf")))
                  ->toLocalFile(),
              QStringLiteral("/tmp/Book.pdf"));
}

TEST(ImportableDocumentURL, FollowsALinkWithoutExtensionToItsDocument) {
    const QString folder = test::scratchFolder(QStringLiteral("links"));
    const QString target = folder + QStringLiteral("/Dropped Book.PDF");
    // The target must exist, since canonicalFilePath below gives an empty string for a missing
    // file. The temporary QFile closes it at the end of the statement.
    QFile(target).open(QIODevice::WriteOnly);
    QFile::link(target, folder + QStringLiteral("/shortcut"));
    // notes.txt is never created: this link dangles, and the name it leads to has an unsupported
    // extension as well.
    QFile::link(folder + QStringLiteral("/notes.txt"), folder + QStringLiteral("/text-link"));
    const auto linked =
        importableDocumentURL(QUrl::fromLocalFile(folder + QStringLiteral("/shortcut")));
    ASSERT_TRUE(linked);
    // The canonical path is compared because the scratch folder may itself lie behind a link,
    // which following the shortcut resolves too.
    EXPECT_EQ(linked->toLocalFile(), QFileInfo(target).canonicalFilePath());
    EXPECT_FALSE(importableDocumentURL(QUrl::fromLocalFile(folder + QStringLiteral("/text-link"))));
}

TEST(ImportableDocumentURL, AHostQualifiedURLOfThisMachineIsItsPath) {
    // What some drag sources send: "file://localhost/…" or "file://<host>/…". Read naively it
    // names "//localhost/…", which does not exist.
    const auto local = importableDocumentURL(QUrl(QStringLiteral("file://localhost/tmp/a.pdf")));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->toLocalFile(), QStringLiteral("/tmp/a.pdf"));
    const auto reference = fileurl::fileReferenceURL(QStringLiteral("/tmp/b.epub"));
    ASSERT_TRUE(reference);
    // The reference goes through text and is parsed again, so the check covers a URL that arrives
    // as a string.
    EXPECT_EQ(importableDocumentURL(QUrl(reference->toString()))->toLocalFile(),
              QStringLiteral("/tmp/b.epub"));
    // Another machine's file is not this machine's file of the same path.
    EXPECT_FALSE(fileurl::filePathURL(QUrl(QStringLiteral("file://elsewhere.example/tmp/a.pdf"))));
}

TEST(DroppedFileURL, EveryFormADropDeliversGivesTheSameFile) {
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/Some Book.pdf"));
    // The same file comes as UTF-8 bytes, as a URL, as the URL's text and as a plain path. The
    // space in the name shows that none of these forms loses or doubles its encoding.
    EXPECT_EQ(droppedFileURL(QVariant(url.toString().toUtf8())), url);
    EXPECT_EQ(droppedFileURL(QVariant(url)), url);
    EXPECT_EQ(droppedFileURL(QVariant(url.toString())), url);
    EXPECT_EQ(droppedFileURL(QVariant(QStringLiteral("/tmp/Some Book.pdf"))), url);
    EXPECT_FALSE(droppedFileURL(QVariant()));
    EXPECT_FALSE(droppedFileURL(QVariant(42)));
}

TEST_F(InEnglish, RefusalsCarryTheirMessages) {
    struct Case {
        DocumentImportError error;
        // UTF-16 literals hold the curly quotes and the invisible marks U+2068 and U+2069. Those
        // marks isolate the file name, so that its writing direction cannot disturb the sentence
        // around it.
        const char16_t* message;
    };
    const Case cases[] = {
        {DocumentImportError::unsupportedType(QStringLiteral("txt")),
         u"ZetoReader can't open “.txt” files. Supported formats are PDF, EPUB, and DOCX."},
        {DocumentImportError::unsupportedType(QString()),
         u"ZetoReader can't open this file. Supported formats are PDF, EPUB, and DOCX."},
        {DocumentImportError::unreadable(QStringLiteral("a.epub")),
         u"“\u2068a.epub\u2069” couldn't be opened. It may be corrupt or not a real document."},
        {DocumentImportError::locked(QStringLiteral("a.pdf")),
         u"“\u2068a.pdf\u2069” is password-protected. Remove the password and try again."},
        {DocumentImportError::empty(QStringLiteral("a.pdf")),
         u"“\u2068a.pdf\u2069” has no readable text. Scanned or image-only pages can't be read "
         u"this way. Use "
         u"Read Region on the page instead."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error.localizedDescription(), QString::fromUtf16(c.message));
}

// The file does not exist, so an import that opened it first would end with another error. The
// expected "txt" also shows that the extension is reported in lower case.
TEST(ImportDocument, RefusesAnUnsupportedTypeBeforeTouchingTheFile) {
    try {
        importDocument(QUrl::fromLocalFile(QStringLiteral("/nonexistent/notes.TXT")));
        FAIL() << "imported a text file";
    } catch (const DocumentImportError& error) {
        EXPECT_EQ(error, DocumentImportError::unsupportedType(QStringLiteral("txt")));
    }
}

TEST(ImportedDocument, DropsBlankSectionsAndRemapsChapterStarts) {
    const QStringList three{QStringLiteral("A"), QStringLiteral(" \n"), QStringLiteral("B")};
    // Section 1 is blank and goes, so B moves from 2 to 1. Of the starts 0, 1, 2, 2 the first
    // stays 0, the one on the blank section is dropped, and the two on B become a single 1.
    const ImportedDocument mapped(QStringLiteral("T"), three, QList<int>{0, 1, 2, 2});
    EXPECT_EQ(mapped.sections(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(mapped.chapterStartSections(), (QList<int>{0, 1}));
    EXPECT_EQ(ImportedDocument(QStringLiteral("T"), three, QList<int>{1}).chapterStartSections(),
              QList<int>{});
    // A start past the last section is dropped as well. The list is then empty but still present,
    // which differs from having no list.
    EXPECT_EQ(ImportedDocument(QStringLiteral("T"), three, QList<int>{5}).chapterStartSections(),
              QList<int>{});
    // A document of nothing but blanks keeps one empty section, so the section list is not empty,
    // and its chapter starts become absent rather than an empty list.
    const ImportedDocument blank(QStringLiteral("T"), {QStringLiteral(" ")}, QList<int>{0});
    EXPECT_EQ(blank.sections(), QStringList{QString()});
    EXPECT_FALSE(blank.chapterStartSections());
    EXPECT_NE(ImportedDocument(QStringLiteral("T"), {QStringLiteral("x")}, QList<int>{}),
              ImportedDocument(QStringLiteral("T"), {QStringLiteral("x")}));
}

}  // namespace
}  // namespace zeto
