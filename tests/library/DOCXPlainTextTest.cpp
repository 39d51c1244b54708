/*
 * Holds the DOCX text reader to the behaviour of QXmlStreamReader. plainText reads common forms of
 * the XML by itself, and readsItself tells whether a given text is one of them;
 * plainTextThroughStreamReader is the reference. Each text goes through both, and the results must
 * be equal, including whether the budget ran out. The texts come from a table of named cases, from
 * random damage to a good document, and from real files. Equal results alone prove little when the
 * stream reader did the work both times, so the tests also check how often, or for which texts,
 * readsItself is true.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QSet>

#include "library/import/DOCXDocumentExtractor.h"
#include "library/import/DocumentTextDecoding.h"
#include "library/import/ImportBudget.h"
#include "library/import/ZipReader.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

// The text, or that the budget ran out.
QString outcome(QString (*read)(const QString&, qint64), const QString& xml, qint64 maxLength) {
    // Turns the budget exception into an ordinary string, so that running out can be compared like
    // any other result: both readers must run out, or neither. Any other exception passes through
    // and fails the test.
    try {
        return read(xml, maxLength);
    } catch (const ImportBudgetExceeded&) {
        return QStringLiteral("<budget exceeded>");
    }
}

void expectSameAsTheStreamReader(const QString& xml, const std::string& what,
                                 qint64 maxLength = ImportLimits{}.textLength) {
    // Only the first 400 characters of the XML are printed on a failure, which keeps messages
    // short for whole documents.
    EXPECT_EQ(outcome(&DOCXDocumentExtractor::plainText, xml, maxLength),
              outcome(&DOCXDocumentExtractor::plainTextThroughStreamReader, xml, maxLength))
        << what << "\n"
        << qPrintable(xml.left(400));
}

// Kept apart from the body so that cases can cut it off with mid(declaration.size()) and put
// another declaration, or none, in its place.
const QString declaration =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>");

// Declares the w and mc prefixes that the fragments use. The inner text goes in unescaped, so a
// case can place broken markup inside an otherwise sound document.
QString body(const QString& inner) {
    return declaration +
           QStringLiteral(
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
               "wordprocessingml/2006/main\" xmlns:mc=\"urn:mc\"><w:body>") +
           inner + QStringLiteral("</w:body></w:document>");
}

// The text is not escaped here either: "a & b" becomes a bare ampersand in the XML, while "a &amp;
// b" is a proper entity.
QString paragraph(const QString& text) {
    return QStringLiteral("<w:p><w:r><w:t xml:space=\"preserve\">") + text +
           QStringLiteral("</w:t></w:r></w:p>");
}

// A Word body of the usual kind, and the forms around it that the reader treats in its own way:
// each reads as QXmlStreamReader reads it, whether the common form is read without it or not.
TEST(DOCXPlainText, ReadsEveryTextAsTheStreamReaderDoes) {
    // Mixes what a Word body often holds: plain and formatted runs, Hebrew, a tab, a line break,
    // and spaces at the edges of a text. The box appears under both Choice and Fallback, so the
    // readers must also agree on which copies they take.
    const QString usual =
        paragraph(QStringLiteral("Hello, world")) +
        QStringLiteral("<w:p><w:pPr><w:bidi/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>") +
        QStringLiteral(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD") +
        QStringLiteral(
            "</w:t></w:r><w:r><w:tab/><w:t>after a tab</w:t><w:br/>"
            "<w:t>next line</w:t></w:r></w:p>") +
        QStringLiteral("<mc:AlternateContent><mc:Choice Requires=\"wps\">") +
        paragraph(QStringLiteral("the box")) + QStringLiteral("</mc:Choice><mc:Fallback>") +
        paragraph(QStringLiteral("the box again")) +
        QStringLiteral("</mc:Fallback></mc:AlternateContent>") +
        QStringLiteral("<w:p><w:r><w:t>  spaces\tand\ttabs  </w:t></w:r></w:p>\n  ");
    QString deep;
    // Opens five elements more than the depth limit and never closes them, so the limit is passed
    // before the paragraph that follows is reached.
    for (int i = 0; i < kMaxXMLDepth + 5; ++i) deep += QStringLiteral("<w:r>");
    // Each row is a label and a whole document. The labels are more than messages: the set called
    // common picks rows by them, so a label renamed here must be renamed there too. A row left out
    // of that set is expected to go to the stream reader.
    const std::pair<const char*, QString> table[] = {
        {"usual", body(usual)},
        {"no declaration", body(usual).mid(declaration.size())},
        {"declaration without encoding",
         QStringLiteral("<?xml version=\"1.0\"?>") + body(usual).mid(declaration.size())},
        {"declaration in single quotes", QStringLiteral("<?xml version='1.0' encoding='UTF-8'?>") +
                                             body(usual).mid(declaration.size())},
        {"declaration of another encoding",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1255\"?>") +
             body(usual).mid(declaration.size())},
        {"declaration of version 1.1",
         QStringLiteral("<?xml version=\"1.1\"?>") + body(usual).mid(declaration.size())},
        {"declaration not first", QStringLiteral(" ") + body(usual)},
        {"entities", body(paragraph(QStringLiteral("a &amp; b &lt;c&gt; &quot;d&quot; &apos;e")))},
        {"character references",
         body(paragraph(QStringLiteral("&#65;&#x5D0;&#x05d1;&#1488;&#9;&#10;&#x20AC;")))},
        {"character reference outside the plane", body(paragraph(QStringLiteral("&#x1F600;")))},
        {"character reference to a control", body(paragraph(QStringLiteral("a&#1;b")))},
        {"character reference to a carriage return", body(paragraph(QStringLiteral("a&#13;b")))},
        {"character reference to nothing", body(paragraph(QStringLiteral("a&#;b&#x;")))},
        {"character reference too long", body(paragraph(QStringLiteral("&#0000000065;")))},
        {"undefined entity", body(paragraph(QStringLiteral("a&nbsp;b")))},
        {"bare ampersand", body(paragraph(QStringLiteral("a & b")))},
        {"entity in an attribute", body(QStringLiteral("<w:p a=\"&amp;&#60;\">") +
                                        paragraph(QStringLiteral("x")) + QStringLiteral("</w:p>"))},
        {"undefined entity in an attribute",
         body(QStringLiteral("<w:p a=\"&bogus;\"/>") + paragraph(QStringLiteral("x")))},
        {"less-than in an attribute", body(QStringLiteral("<w:p a=\"<\"/>"))},
        {"duplicate attribute", body(QStringLiteral("<w:p a=\"1\" a=\"2\"/>") + usual)},
        {"attributes without a space", body(QStringLiteral("<w:p a=\"1\"b=\"2\"/>") + usual)},
        {"attribute without a value", body(QStringLiteral("<w:p a/>") + usual)},
        {"attribute unquoted", body(QStringLiteral("<w:p a=1/>") + usual)},
        {"attribute quote unclosed", body(QStringLiteral("<w:p a=\"1/>") + usual)},
        {"spaces around the equals sign", body(QStringLiteral("<w:p a = \"1\" />") + usual)},
        {"undeclared prefix", body(QStringLiteral("<q:p/>") + usual)},
        {"empty namespace for a prefix",
         body(QStringLiteral("<w:p xmlns:z=\"\"><z:t/></w:p>") + usual)},
        {"two colons", body(QStringLiteral("<w:p:q/>") + usual)},
        {"colon first", body(QStringLiteral("<:p/>") + usual)},
        {"colon last", body(QStringLiteral("<p:/>") + usual)},
        {"name with a digit first", body(QStringLiteral("<1p/>") + usual)},
        {"name outside ASCII", body(QStringLiteral(u"<w:\u05D0/>") + usual)},
        {"upper-case names", body(QStringLiteral("<W:P><W:R><W:T>shout</W:T></W:R></W:P>"))},
        {"mismatched end", body(paragraph(QStringLiteral("a")) + QStringLiteral("</w:x>") + usual)},
        {"end with spaces", body(QStringLiteral("<w:p><w:r><w:t>x</w:t ></w:r   ></w:p>"))},
        {"stray end", body(usual) + QStringLiteral("</w:p>")},
        {"cut short", body(usual).left(body(usual).size() - 30)},
        {"cut in a tag", body(usual).left(body(usual).indexOf(QStringLiteral("<w:tab")) + 4)},
        {"cut in the declaration", declaration.left(20)},
        {"empty", QString()},
        {"only spaces", QStringLiteral("   \n ")},
        {"only a declaration", declaration},
        {"text before the root", declaration + QStringLiteral("x<w:document/>")},
        {"text after the root", body(usual) + QStringLiteral("tail")},
        {"second root", body(usual) + QStringLiteral("<w:document/>")},
        {"empty root", declaration + QStringLiteral("<w:document/>")},
        {"comment", body(QStringLiteral("<!-- a note -->") + usual)},
        {"comment before the root",
         declaration + QStringLiteral("<!--x-->") + body(usual).mid(declaration.size())},
        {"CDATA", body(QStringLiteral("<w:p><w:r><w:t><![CDATA[a<b]]></w:t></w:r></w:p>"))},
        {"processing instruction", body(QStringLiteral("<?mso-application progid?>") + usual)},
        {"document type", QStringLiteral("<!DOCTYPE d [<!ENTITY e \"x\">]><d><w:t>&e;</w:t></d>")},
        {"close of CDATA in text", body(paragraph(QStringLiteral("a]]>b")))},
        {"brackets in text", body(paragraph(QStringLiteral("a]]b] >c]>")))},
        {"greater-than in text", body(paragraph(QStringLiteral("a > b")))},
        {"carriage returns", body(paragraph(QStringLiteral("a\r\nb\rc")))},
        {"carriage return between tags",
         body(usual).replace(QStringLiteral("<w:p>"), QStringLiteral("\r\n<w:p>"))},
        {"control character", body(paragraph(QStringLiteral("a\x01"
                                                            "b")))},
        {"form feed", body(paragraph(QStringLiteral("a\fb")))},
        {"nul", body(paragraph(QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")))},
        {"non-character", body(paragraph(QStringLiteral(u"a\uFFFEb\uFFFF")))},
        {"surrogate pair",
         body(paragraph(QStringLiteral(u"smile \U0001F600 and \U0001F44D\U0001F3FD")))},
        {"lone high surrogate",
         body(paragraph(QString(QStringLiteral("a")) + QChar(0xD83D) + QStringLiteral("b")))},
        {"lone low surrogate",
         body(paragraph(QString(QStringLiteral("a")) + QChar(0xDE00) + QStringLiteral("b")))},
        {"nested past the depth", body(deep + paragraph(QStringLiteral("deep")))},
        {"tag opened at the end", body(usual) + QStringLiteral("<")},
        {"space in a tag name", body(QStringLiteral("< w:p/>") + usual)},
        {"bare less-than in text", body(paragraph(QStringLiteral("a < b")))},
        {"byte order mark", QChar(0xFEFF) + body(usual)},
    };
    // The common forms are read without the stream reader, so the comparison holds for them.
    const QSet<QString> common = {"usual",
                                  "no declaration",
                                  "declaration without encoding",
                                  "entities",
                                  "character references",
                                  "entity in an attribute",
                                  "spaces around the equals sign",
                                  "undeclared prefix",
                                  "upper-case names",
                                  "end with spaces",
                                  "empty namespace for a prefix",
                                  "greater-than in text",
                                  "brackets in text",
                                  "surrogate pair",
                                  "empty root"};
    for (const auto& [what, xml] : table) {
        // Checks both directions. A listed form must be read without the stream reader, and an
        // unlisted one must not be, so a new row fails until it is put on the right side.
        EXPECT_EQ(DOCXDocumentExtractor::readsItself(xml),
                  common.contains(QString::fromLatin1(what)))
            << what;
        expectSameAsTheStreamReader(xml, what);
        // The same text with a limit of 20, so the readers must also agree on when a text is too
        // long, not only on what it says.
        expectSameAsTheStreamReader(xml, std::string(what) + ", small budget", 20);
    }

    // Seeded damage: characters of the syntax put in, taken out and swapped anywhere.
    const QString alphabet =
        QStringLiteral(u"<>/&;\"'= \r\n\t!?[]#x:a-W.\u05D0\uFFFE") + QChar(0xD83D) + QChar(0xDE00);
    // Every round starts again from this undamaged text, so damage does not build up from one
    // round to the next.
    const QString original = body(usual);
    // The fixed seed gives the same edits on every run, so the round number in a failure message
    // is enough to find the same text again.
    QRandomGenerator random(39);
    int readItself = 0;
    for (int i = 0; i < 3000; ++i) {
        QString xml = original;
        // bounded(3) yields 0 to 2, so each round makes one to three edits.
        const int edits = 1 + int(random.bounded(3));
        for (int e = 0; e < edits; ++e) {
            // The position is always below the current size, so the overwrite below stays in
            // range. At most three characters are removed from a long text, so the size never
            // reaches zero. An insertion goes before an existing character, never after the last.
            const qsizetype at = qsizetype(random.bounded(quint32(xml.size())));
            // The alphabet includes a lone high and a lone low surrogate, so an edit can break the
            // UTF-16 itself as well as the markup.
            const QChar c = alphabet[qsizetype(random.bounded(quint32(alphabet.size())))];
            // Insertion, removal and overwriting are equally likely. The character was drawn
            // already, and a removal simply leaves it unused.
            switch (random.bounded(3)) {
                case 0:
                    xml.insert(at, c);
                    break;
                case 1:
                    xml.remove(at, 1);
                    break;
                default:
                    xml[at] = c;
                    break;
            }
        }
        // Adds 1 when the damaged text still counts as a common form. The comparison after it runs
        // either way.
        readItself += DOCXDocumentExtractor::readsItself(xml);
        expectSameAsTheStreamReader(xml, "seeded #" + std::to_string(i));
    }
    // Guards the value of the loop above. If nearly all damaged texts went to the stream reader,
    // the comparisons would pass without testing the other path, so more than 300 of the 3000 must
    // be read without it.
    EXPECT_GT(readItself, 300);
}

// The bodies office suites and converters write are of the common form, read without the stream
// reader, to the same text.
TEST(DOCXPlainText, RealDocumentsAreReadWithoutTheStreamReader) {
    // Output of several programs, because each writes its XML in its own manner. Besides ordinary
    // bilingual text there is a document with a text box and an empty one.
    for (const char* name :
         {"bilingual-libreoffice.docx", "bilingual-pandoc.docx", "hebrew-mixed-libreoffice.docx",
          "textbox-libreoffice.docx", "empty-libreoffice.docx"}) {
        const std::optional<ZipReader::Archive> archive = ZipReader::Archive::open(
            test::fixture(QStringLiteral("documents/") + QString::fromLatin1(name)));
        // Asserted because the archive is used through the optional on the next step; a fixture
        // that does not open ends the test here with its name.
        ASSERT_TRUE(archive) << name;
        // In a DOCX package the main text is in this entry; the tests read it directly and leave
        // the other parts of the package alone.
        const std::optional<QByteArray> bytes =
            archive->readEntry(QStringLiteral("word/document.xml"));
        ASSERT_TRUE(bytes) << name;
        // Both readers take a QString, so the bytes are decoded once and the two see exactly the
        // same characters.
        const QString xml = decodeDocumentText(*bytes);
        // This is the point of the test. Without it, a document handed on to the stream reader
        // would pass the comparison below just the same.
        EXPECT_TRUE(DOCXDocumentExtractor::readsItself(xml)) << name;
        expectSameAsTheStreamReader(xml, name);
    }
}

}  // namespace
}  // namespace zeto
