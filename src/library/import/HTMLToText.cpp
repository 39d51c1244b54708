/*
 * Reduces an HTML page to plain text in one forward scan that drops markup, puts line feeds at
 * block tags and copies the rest, after which entities are decoded and the text is normalized. The
 * scan works on whole Unicode scalars and looks up the end of each tag in a table built beforehand
 * from the end of the page. Malformed markup never raises an error: a "<" that cannot start a tag
 * stays as text, and an unclosed comment, doctype or skipped element drops what follows it.
 */
#include "library/import/HTMLToText.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "library/import/TextSectioning.h"

namespace zeto {

namespace {

// The content of these elements is dropped along with their tags, so a page's title inside "head"
// does not reach the text.
const QSet<QString>& htmlSkippedTags() {
    static const QSet<QString> tags{QStringLiteral("script"), QStringLiteral("style"),
                                    QStringLiteral("head")};
    return tags;
}

const QSet<QString>& htmlBlockTags() {
    static const QSet<QString> tags = [] {
        QSet<QString> set;
        for (const char* name :
             {"p",     "div",     "br",         "hr",     "li",      "ul",    "ol",  "tr",
              "table", "section", "article",    "header", "footer",  "aside", "nav", "blockquote",
              "pre",   "figure",  "figcaption", "h1",     "h2",      "h3",    "h4",  "h5",
              "h6",    "dt",      "dd",         "dl",     "caption", "title"})
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return tags;
}

const QHash<QString, QString>& htmlNamedEntities() {
    static const QHash<QString, QString> entities = [] {
        // "nbsp" is mapped to an ordinary space, not to U+00A0. The names are in lower case
        // because the lookup lowers its key.
        const std::pair<const char*, char32_t> table[] = {
            {"amp", 0x26},     {"lt", 0x3C},       {"gt", 0x3E},      {"quot", 0x22},
            {"apos", 0x27},    {"nbsp", 0x20},     {"copy", 0xA9},    {"reg", 0xAE},
            {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
            {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"ldquo", 0x201C}, {"rdquo", 0x201D},
            {"laquo", 0xAB},   {"raquo", 0xBB},    {"deg", 0xB0},     {"middot", 0xB7},
            {"bull", 0x2022},  {"sect", 0xA7},     {"para", 0xB6},    {"eacute", 0xE9},
            {"egrave", 0xE8},  {"agrave", 0xE0},   {"uuml", 0xFC},    {"ouml", 0xF6},
            {"auml", 0xE4},    {"szlig", 0xDF},    {"ccedil", 0xE7},  {"ntilde", 0xF1},
            {"times", 0xD7},   {"divide", 0xF7},   {"frac12", 0xBD},  {"frac14", 0xBC},
            {"frac34", 0xBE},  {"zwnj", 0x200C},   {"zwj", 0x200D},   {"lrm", 0x200E},
            {"rlm", 0x200F},   {"thinsp", 0x2009}, {"ensp", 0x2002},  {"emsp", 0x2003},
        };
        QHash<QString, QString> map;
        for (const auto& [name, value] : table)
            map.insert(QString::fromLatin1(name), QString::fromUcs4(&value, 1));
        // A soft hyphen is only a hint for line breaking, so it becomes nothing: "co&shy;operate"
        // gives "cooperate".
        map.insert(QStringLiteral("shy"), QString());
        return map;
    }();
    return entities;
}

QList<char32_t> scalarsOf(const char* ascii) {
    QList<char32_t> out;
    for (const char* c = ascii; *c; ++c) out.append(char32_t(*c));
    return out;
}

bool isASCIILetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char32_t asciiLower(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// QString holds UTF-16, so a scalar above U+FFFF needs two units: U+1F600 is written as D83D DE00.
void appendScalar(QString& out, char32_t c) {
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

}  // namespace

// The result is an index into the whole list, not an offset from `start`. A `start` past the end
// finds nothing, but it must not be negative.
std::optional<qsizetype> findScalarSequence(const QList<char32_t>& scalars, qsizetype start,
                                            const QList<char32_t>& pattern) {
    if (pattern.isEmpty())
        return start <= scalars.size() ? std::optional<qsizetype>(start) : std::nullopt;
    const auto found = std::search(scalars.begin() + std::min(start, scalars.size()), scalars.end(),
                                   pattern.begin(), pattern.end());
    if (found == scalars.end())
        return std::nullopt;
    return found - scalars.begin();
}

// Expects the text between "<" and ">", without either. "/svg:P" gives a closing tag named "p":
// the slash is taken off, the case lowered and the namespace prefix cut. Declarations, processing
// instructions and an empty name leave the name unset, so the caller drops such a tag without
// further effect.
HTMLTag parseHTMLTag(const QString& tagText) {
    HTMLTag tag;
    if (tagText.startsWith(QLatin1Char('!')) || tagText.startsWith(QLatin1Char('?')))
        return tag;
    QString body = tagText;
    tag.isSelfClosing = body.endsWith(QLatin1Char('/'));
    if (body.startsWith(QLatin1Char('/'))) {
        tag.isClosing = true;
        body.remove(0, 1);
    }
    qsizetype end = 0;
    while (end < body.size()) {
        const QChar c = body[end];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
            c == QLatin1Char('\r') || c == QLatin1Char('/'))
            break;
        ++end;
    }
    QString name = body.left(end).toLower();
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        name = name.mid(colon + 1);
    if (!name.isEmpty())
        tag.name = name;
    return tag;
}

// Used for elements whose content must not be parsed as markup, such as a script that contains
// "<". The result is the index just after the closing tag's ">", the end of the input if that ">"
// is missing, or none without a closing tag.
std::optional<qsizetype> skipToClosingTag(const QList<char32_t>& scalars, qsizetype start,
                                          const QString& name) {
    QList<char32_t> pattern = scalarsOf("</");
    for (char32_t c : name.toLower().toUcs4()) pattern.append(c);
    const auto matches = [&](qsizetype at) {
        for (qsizetype k = 0; k < pattern.size(); ++k)
            if (asciiLower(scalars[at + k]) != pattern[k])
                return false;
        return true;
    };
    // The bound leaves room for the whole pattern, so `matches` can index without checks of its
    // own.
    for (qsizetype at = std::max<qsizetype>(start, 0); at + pattern.size() <= scalars.size();
         ++at) {
        if (scalars[at] != '<' || !matches(at))
            continue;
        for (qsizetype k = at + pattern.size(); k < scalars.size(); ++k)
            if (scalars[k] == '>')
                return k + 1;
        return scalars.size();
    }
    return std::nullopt;
}

// Takes the name without "&" and ";". "#65" and "#x41" both give "A": the decimal form goes from 6
// to 65, the hexadecimal one from 4 to 0x41. None means that the caller keeps the text as written.
std::optional<QString> decodeHTMLEntity(const QString& name) {
    if (name.startsWith(QLatin1Char('#'))) {
        QString digits = name.mid(1);
        int base = 10;
        if (digits.startsWith(QLatin1Char('x')) || digits.startsWith(QLatin1Char('X'))) {
            base = 16;
            digits.remove(0, 1);
        }
        if (digits.isEmpty())
            return std::nullopt;
        quint64 value = 0;
        for (QChar c : digits) {
            // isDigit also accepts digits of other scripts, so the test below 128 is needed before
            // '0' is subtracted. Letters count only in base 16 and only up to "f".
            const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                              : base == 16 && c.unicode() < 128 && isASCIILetter(c.unicode()) &&
                                      asciiLower(c.unicode()) <= 'f'
                                  ? int(asciiLower(c.unicode()) - 'a' + 10)
                                  : -1;
            if (digit < 0 || digit >= base)
                return std::nullopt;
            value = value * base + digit;
            // Checked after every digit, so the next multiplication cannot overflow 64 bits
            // however many digits follow.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        // Values above U+10FFFF and the surrogate range are not Unicode scalars and could not be
        // written as valid UTF-16.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return std::nullopt;
        QString out;
        appendScalar(out, char32_t(value));
        return out;
    }
    const auto found = htmlNamedEntities().constFind(name.toLower());
    if (found == htmlNamedEntities().constEnd())
        return std::nullopt;
    return found.value();
}

// Decoded text is not scanned again, so "&amp;lt;" gives "&lt;" and not "<": the name "amp" yields
// "&", and the scan goes on after its ";".
QString decodeHTMLEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    // The last ";" found, reused while it still lies ahead, so a run of "&" costs one search.
    qsizetype semicolon = -2;
    while (at < text.size()) {
        const qsizetype amp = text.indexOf(QLatin1Char('&'), at);
        if (amp < 0) {
            out += QStringView(text).sliced(at);
            break;
        }
        out += QStringView(text).sliced(at, amp - at);
        // -2 means not searched yet and -1 that no ";" is left, in which case no further search is
        // made.
        if (semicolon != -1 && semicolon <= amp)
            semicolon = text.indexOf(QLatin1Char(';'), amp + 1);
        const qsizetype length = semicolon - amp - 1;
        // The cheap length test comes first, so graphemes are counted only in short slices. In
        // "R&D department &lt;" the first "&" is 16 characters from the ";", so it is kept as text
        // and the scan goes on right after it; the second finds "lt" and gives "<".
        if (semicolon < 0 || length > 1000 ||
            graphemeCount(QStringView(text).sliced(amp + 1, length).toString()) > 10) {
            out += QLatin1Char('&');
            at = amp + 1;
            continue;
        }
        const QString name = text.mid(amp + 1, length);
        if (const auto value = decodeHTMLEntity(name))
            out += *value;
        else
            out += QLatin1Char('&') + name + QLatin1Char(';');
        at = semicolon + 1;
    }
    return out;
}

QString htmlToText(const QString& html) {
    const QList<char32_t> s = [&] {
        QList<char32_t> out;
        const QList<uint> ucs4 = html.toUcs4();
        out.reserve(ucs4.size());
        for (uint c : ucs4) out.append(char32_t(c));
        return out;
    }();
    static const QList<char32_t> commentOpen = scalarsOf("<!--"), commentClose = scalarsOf("-->"),
                                 cdataOpen = scalarsOf("<![CDATA["), cdataClose = scalarsOf("]]>");
    const auto startsWithAt = [&](qsizetype at, const QList<char32_t>& pattern) {
        return at + pattern.size() <= s.size() &&
               std::equal(pattern.begin(), pattern.end(), s.begin() + at);
    };

    const qsizetype n = s.size();
    // Compares eight characters after the "<", ignoring ASCII case, so "<!doctype" matches as
    // well. The caller has already seen the "<" itself.
    const auto startsDoctype = [&](qsizetype at) {
        static const char doctype[] = "!DOCTYPE";
        if (at + 9 > n)
            return false;
        for (qsizetype k = 0; k < 8; ++k) {
            const char32_t c = s[at + 1 + k];
            if ((c < 128 ? char32_t(std::toupper(int(c))) : c) != char32_t(doctype[k]))
                return false;
        }
        return true;
    };
    // tagEnds[k]: the first ">" outside quotes when a tag's text starts at k, or -1. Built from
    // the end, so a page full of unclosed "<" costs one pass, not one scan per "<".
    std::vector<std::int32_t> tagEnds(n, -1);
    {
        // The nearest double and single quote to the right of k. They are updated after k's own
        // entry is set, so a quote finds its partner and not itself.
        qsizetype nextDouble = -1, nextSingle = -1;
        for (qsizetype k = n - 1; k >= 0; --k) {
            const char32_t c = s[k];
            if (c == '>') {
                tagEnds[k] = std::int32_t(k);
            } else if (c == '"' || c == '\'') {
                const qsizetype m = c == '"' ? nextDouble : nextSingle;
                // A quote at k opens a value, so the entry is the one just past the closing quote.
                // In <a b=">"> the quotes are at 5 and 7: entry 8 is 8, so entry 5 takes 8 and
                // passes it down to entry 1, and the ">" at 6 does not end the tag.
                tagEnds[k] = m >= 0 && m + 1 < n ? tagEnds[m + 1] : -1;
            } else {
                tagEnds[k] = k + 1 < n ? tagEnds[k + 1] : -1;
            }
            if (c == '"')
                nextDouble = k;
            else if (c == '\'')
                nextSingle = k;
        }
    }

    QString out;
    out.reserve(html.size());
    qsizetype i = 0;
    while (i < n) {
        const char32_t c = s[i];
        if (c != '<') {
            appendScalar(out, c);
            ++i;
            continue;
        }
        // Comments, doctypes and CDATA must be tested before ordinary tags, because the tag test
        // below also accepts "<!" and would end a comment at its first ">".
        if (startsWithAt(i, commentOpen)) {
            const auto end = findScalarSequence(s, i + 4, commentClose);
            if (!end)
                break;
            i = *end + 3;
            continue;
        }
        if (startsDoctype(i)) {
            // An internal subset in brackets holds declarations, and ">" of its own: the
            // declaration ends at the first ">" after the subset's "]".
            qsizetype k = i + 9;
            while (k < n && s[k] != '>' && s[k] != '[') ++k;
            if (k < n && s[k] == '[') {
                while (k < n && s[k] != ']') ++k;
                while (k < n && s[k] != '>') ++k;
            }
            if (k >= n)
                break;
            i = k + 1;
            continue;
        }
        if (startsWithAt(i, cdataOpen)) {
            const auto end = findScalarSequence(s, i + 9, cdataClose);
            const qsizetype stop = end ? *end : n;
            // The content is copied without looking for tags: "<![CDATA[a<b]]>" gives "a<b". An
            // unclosed section is copied up to the end of the page.
            for (qsizetype k = i + 9; k < stop; ++k) appendScalar(out, s[k]);
            if (!end)
                break;
            i = *end + 3;
            continue;
        }
        // A letter, "!", "?" or "/" with a letter must follow, so the "<" in "3 < 5" or "x<3"
        // stays as text.
        const bool startsTag =
            i + 1 < n && (s[i + 1] == '!' || s[i + 1] == '?' || isASCIILetter(s[i + 1]) ||
                          (s[i + 1] == '/' && i + 2 < n && isASCIILetter(s[i + 2])));
        if (!startsTag) {
            out += QLatin1Char('<');
            ++i;
            continue;
        }
        const qsizetype close = i + 1 < n ? tagEnds[i + 1] : -1;
        if (close < 0) {
            out += QLatin1Char('<');
            ++i;
            continue;
        }
        QString tagText;
        for (qsizetype k = i + 1; k < close; ++k) appendScalar(tagText, s[k]);
        const HTMLTag tag = parseHTMLTag(tagText);
        // A self-closing tag such as "<script/>" has no content to skip. Searching for its closing
        // tag could swallow the rest of the page.
        if (tag.name && htmlSkippedTags().contains(*tag.name) && !tag.isClosing &&
            !tag.isSelfClosing) {
            const auto after = skipToClosingTag(s, close + 1, *tag.name);
            if (!after)
                break;
            i = *after;
            continue;
        }
        // Opening and closing tags both add a line feed, so "<p>a</p><p>b</p>" gives "\na\n\nb\n"
        // before normalizing. Inline tags add nothing: "<b>a</b>c" gives "ac".
        if (tag.name && htmlBlockTags().contains(*tag.name))
            out += QLatin1Char('\n');
        i = close + 1;
    }
    // Entities are decoded only after the tags are gone, so an escaped "&lt;p&gt;" ends up as the
    // visible text "<p>" and is not taken for a tag.
    return normalizeExtractedText(decodeHTMLEntities(out));
}

}  // namespace zeto
