/*
 * Pins down how HTML becomes the plain text that is read, in three layers: the whole conversion,
 * the decoding of entities alone, and the parsing of one tag's inside. The first two run tables of
 * input and expected text, and a failing row prints its input. Malformed input has a fixed result
 * too, so a change to the scanner shows up here.
 */
#include <gtest/gtest.h>

#include "library/import/HTMLToText.h"

namespace zeto {
namespace {

// Shared by both tables. The strings are UTF-16 so that characters such as the dash can be written
// directly.
struct Case {
    const char16_t* html;
    const char16_t* expected;
};

TEST(HTMLToText, ScansTagsCommentsAndEntitiesAsAReaderNeeds) {
    // A "<" followed by a space is text, so "5 < 3" survives, while a comment or script that is
    // never closed swallows the rest. Entities are decoded after the tags are gone: "&lt;p&gt;"
    // ends as a visible "<p>" and is not taken for a paragraph.
    const Case cases[] = {
        {u"<html><head><title>HeadTitle</title><style>b{}</style></head><body><h1>Title</h1>"
         u"<p>Hello&nbsp;world &amp; more.</p><p>Second&#8212;dash</p><script>bad()</script>"
         u"</body></html>",
         u"Title\n\nHello world & more.\n\nSecond\u2014dash"},
        {u"<script>for(i=0;i<n;i++){}</script><p>Real body.</p>", u"Real body."},
        {u"<p>Hello<!-- x > y -->World</p>", u"HelloWorld"},
        {u"<p>Price 5 < 3 holds</p>", u"Price 5 < 3 holds"},
        {u"a < b and no closing", u"a < b and no closing"},
        {u"<p>kept</p><!-- never closed <p>gone</p>", u"kept"},
        {u"<p>kept</p><script>never closed <p>gone</p>", u"kept"},
        {u"<a title=\"x > y\">link</a> text", u"link text"},
        {u"one<br/>two", u"one\ntwo"},
        {u"<p>one</p><p>two</p>", u"one\n\ntwo"},
        {u"<td>a</td><td>b</td>", u"ab"},
        {u"<![CDATA[raw <b> &amp;]]>", u"raw <b> &"},
        {u"&lt;p&gt;shown&lt;/p&gt;", u"<p>shown</p>"},
        {u"<xhtml:p>one</xhtml:p><xhtml:p>two</xhtml:p>", u"one\n\ntwo"},
        {u"<SCRIPT>x</SCRIPTS>after", u"after"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(htmlToText(QString::fromUtf16(c.html)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.html).toStdString();
}

TEST(HTMLToText, DecodesEntitiesByTheTable) {
    // What cannot be decoded stays as written: a surrogate (D800), a number past 10FFFF, an
    // unknown name, or a missing semicolon. A soft hyphen decodes to nothing, so "b&shy;c" gives
    // "bc".
    const Case cases[] = {
        {u"&#x41;&#X41;&#65;", u"AAA"},
        {u"&#xD800;&#x110000;", u"&#xD800;&#x110000;"},
        {u"&bogus; &amp", u"&bogus; &amp"},
        {u"&verylongname12;", u"&verylongname12;"},
        {u"&EACUTE;&AMP;", u"\u00E9&"},
        {u"a&nbsp;b&shy;c", u"a bc"},
        {u"&&&&x;", u"&&&&x;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeHTMLEntities(QString::fromUtf16(c.html)), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.html).toStdString();
}

TEST(HTMLToText, TagNamesLoseTheirPrefix) {
    EXPECT_EQ(parseHTMLTag(QStringLiteral("xhtml:P class=x")).name, QStringLiteral("p"));
    EXPECT_TRUE(parseHTMLTag(QStringLiteral("/div")).isClosing);
    EXPECT_TRUE(parseHTMLTag(QStringLiteral("br/")).isSelfClosing);
    // A declaration has no name at all, which keeps it apart from an element.
    EXPECT_FALSE(parseHTMLTag(QStringLiteral("!DOCTYPE html")).name);
}

}  // namespace
}  // namespace zeto
