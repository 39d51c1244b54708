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

// The common form of a Word body, read without QXmlStreamReader (most of an import's time): the
// XML declaration, elements with ASCII names, attributes, text with the predefined entities and
// character references. Whatever else a text holds (a comment, CDATA, a document type, a
// carriage return, a name outside ASCII, any fault of form) makes the scan give up before the
// handler has seen the part in question, and the text is read with QXmlStreamReader instead:
// the events are those QXmlStreamReader gives for the same text.
enum class PlainScan { finished, stopped, notPlain };

bool isNameStart(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}
bool isNameCharacter(char16_t c) {
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}
bool isSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}
// A character XML allows in text, but the carriage return (which the reader rewrites) and the
// halves of a surrogate pair.
bool isPlainCharacter(char16_t c) {
    return c >= 0x20 ? (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD)) : (c == u'\t' || c == u'\n');
}

template <class Handler>
class PlainXMLScanner {
public:
    PlainXMLScanner(QStringView text, Handler& handler)
        : p_(text.utf16()), end_(text.size()), handler_(handler) {}

    PlainScan scan() {
        if (!declaration())
            return PlainScan::notPlain;
        skipSpace();
        if (at_ >= end_ || p_[at_] != u'<')
            return PlainScan::notPlain;
        while (at_ < end_) {
            if (p_[at_] == u'<') {
                if (at_ + 1 >= end_)
                    return PlainScan::notPlain;
                const char16_t next = p_[at_ + 1];
                if (next == u'/') {
                    if (!endTag())
                        return PlainScan::notPlain;
                    if (open_.isEmpty())
                        break;
                } else if (isNameStart(next)) {
                    if (!open_.isEmpty() || !rootSeen_) {
                        rootSeen_ = true;
                        const std::optional<bool> started = startTag();
                        if (!started)
                            return PlainScan::notPlain;
                        if (!*started)
                            return PlainScan::stopped;
                        if (open_.isEmpty())
                            break;  // the root was empty
                    } else {
                        return PlainScan::notPlain;  // a second root
                    }
                } else {
                    return PlainScan::notPlain;  // comment, CDATA, instruction, document type
                }
            } else {
                if (open_.isEmpty() || !text())
                    return PlainScan::notPlain;
            }
        }
        skipSpace();
        return at_ == end_ && open_.isEmpty() && rootSeen_ ? PlainScan::finished
                                                           : PlainScan::notPlain;
    }

private:
    bool startsWith(QLatin1StringView what) const {
        if (at_ + what.size() > end_)
            return false;
        for (qsizetype i = 0; i < what.size(); ++i)
            if (p_[at_ + i] != char16_t(uchar(what.data()[i])))
                return false;
        return true;
    }
    bool take(QLatin1StringView what) {
        if (!startsWith(what))
            return false;
        at_ += what.size();
        return true;
    }
    void skipSpace() {
        while (at_ < end_ && isSpace(p_[at_])) ++at_;
    }

    // None, or the declaration in the form Word writes it.
    bool declaration() {
        if (!take(QLatin1StringView("<?xml ")))
            return !startsWith(QLatin1StringView("<?"));
        if (!take(QLatin1StringView("version=\"1.0\"")))
            return false;
        if (take(QLatin1StringView(" encoding=\"")) && !take(QLatin1StringView("UTF-8\"")) &&
            !take(QLatin1StringView("utf-8\"")))
            return false;
        if (take(QLatin1StringView(" standalone=\"")) && !take(QLatin1StringView("yes\"")) &&
            !take(QLatin1StringView("no\"")))
            return false;
        return take(QLatin1StringView("?>"));
    }

    // ASCII letters, digits, "_", "-" and ".", with at most one ":" inside.
    QStringView name() {
        const qsizetype from = at_;
        if (at_ >= end_ || !isNameStart(p_[at_]))
            return {};
        ++at_;
        bool colon = false;
        while (at_ < end_) {
            if (isNameCharacter(p_[at_])) {
                ++at_;
            } else if (p_[at_] == u':' && !colon && at_ + 1 < end_ && isNameStart(p_[at_ + 1])) {
                colon = true;
                at_ += 2;
            } else {
                break;
            }
        }
        return QStringView(p_ + from, at_ - from);
    }

    // After "&": a predefined entity or a character reference to a plain character.
    std::optional<char16_t> reference() {
        static constexpr std::pair<QLatin1StringView, char16_t> predefined[] = {
            {QLatin1StringView("amp;"), u'&'},
            {QLatin1StringView("lt;"), u'<'},
            {QLatin1StringView("gt;"), u'>'},
            {QLatin1StringView("quot;"), u'"'},
            {QLatin1StringView("apos;"), u'\''}};
        for (const auto& [entity, c] : predefined)
            if (take(entity))
                return c;
        if (!take(QLatin1StringView("#")))
            return std::nullopt;
        const bool hex = take(QLatin1StringView("x"));
        quint32 value = 0;
        int digits = 0;
        while (at_ < end_ && p_[at_] != u';') {
            const char16_t c = p_[at_];
            int digit = -1;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            if (digit < 0 || ++digits > 6)
                return std::nullopt;
            value = value * (hex ? 16 : 10) + quint32(digit);
            ++at_;
        }
        if (digits == 0 || !take(QLatin1StringView(";")) || value > 0xFFFF ||
            !isPlainCharacter(char16_t(value)))
            return std::nullopt;
        return char16_t(value);
    }

    // Text up to the next tag, handed over as it stands or with its references replaced.
    bool text() {
        const qsizetype from = at_;
        bool references = false;
        while (at_ < end_ && p_[at_] != u'<') {
            const char16_t c = p_[at_];
            if (c == u'&') {
                references = true;
            } else if (c == u'>') {
                if (at_ >= from + 2 && p_[at_ - 1] == u']' && p_[at_ - 2] == u']')
                    return false;
            } else if (!isPlainCharacter(c)) {
                // A surrogate pair passes as it stands; a lone half is the reader's to refuse.
                if (c < 0xD800 || c > 0xDBFF || at_ + 1 >= end_ || p_[at_ + 1] < 0xDC00 ||
                    p_[at_ + 1] > 0xDFFF)
                    return false;
                ++at_;
            }
            ++at_;
        }
        if (at_ >= end_)
            return false;  // the document ends inside its root
        if (!references) {
            handler_.characters(QStringView(p_ + from, at_ - from));
            return true;
        }
        const qsizetype stop = at_;
        scratch_.clear();
        for (at_ = from; at_ < stop;) {
            if (p_[at_] != u'&') {
                scratch_ += QChar(p_[at_++]);
                continue;
            }
            ++at_;
            const std::optional<char16_t> c = reference();
            if (!c)
                return false;
            // "]]>" made of a reference still ends nothing; one written out was refused above.
            scratch_ += QChar(*c);
        }
        handler_.characters(scratch_);
        return true;
    }

    // A value between quotes: plain characters, no "<", whole references.
    bool attributeValue() {
        if (at_ >= end_ || (p_[at_] != u'"' && p_[at_] != u'\''))
            return false;
        const char16_t quote = p_[at_++];
        while (at_ < end_ && p_[at_] != quote) {
            const char16_t c = p_[at_];
            if (c == u'<' || !isPlainCharacter(c))
                return false;
            ++at_;
            if (c == u'&' && !reference())
                return false;
        }
        if (at_ >= end_)
            return false;
        ++at_;
        return true;
    }

    // None when not plain; else whether the handler goes on.
    std::optional<bool> startTag() {
        ++at_;
        const QStringView element = name();
        if (element.isEmpty())
            return std::nullopt;
        attributes_.clear();
        bool empty = false;
        for (;;) {
            const qsizetype before = at_;
            skipSpace();
            if (take(QLatin1StringView("/>"))) {
                empty = true;
                break;
            }
            if (take(QLatin1StringView(">")))
                break;
            if (at_ == before)
                return std::nullopt;  // an attribute must follow a space
            const QStringView attribute = name();
            if (attribute.isEmpty())
                return std::nullopt;
            for (const QStringView seen : attributes_)
                if (seen == attribute)
                    return std::nullopt;
            attributes_.append(attribute);
            skipSpace();
            if (!take(QLatin1StringView("=")))
                return std::nullopt;
            skipSpace();
            if (!attributeValue())
                return std::nullopt;
        }
        open_.append(element);
        if (!handler_.start(element))
            return false;
        if (empty) {
            open_.removeLast();
            handler_.end(element);
        }
        return true;
    }

    bool endTag() {
        at_ += 2;
        const QStringView element = name();
        if (element.isEmpty() || open_.isEmpty() || open_.last() != element)
            return false;
        skipSpace();
        if (!take(QLatin1StringView(">")))
            return false;
        open_.removeLast();
        handler_.end(element);
        return true;
    }

    const char16_t* p_;
    qsizetype end_;
    qsizetype at_ = 0;
    Handler& handler_;
    bool rootSeen_ = false;
    QList<QStringView> open_;
    QList<QStringView> attributes_;
    QString scratch_;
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
    {
        DOCXTextParser parser(maxLength);
        QString scratch;
        struct Events {
            DOCXTextParser& parser;
            QString& scratch;
            bool start(QStringView qualified) {
                return parser.start(elementName(qualified, scratch));
            }
            void end(QStringView qualified) { parser.end(elementName(qualified, scratch)); }
            void characters(QStringView text) { parser.characters(text); }
        } events{parser, scratch};
        if (PlainXMLScanner<Events>(documentXML, events).scan() != PlainScan::notPlain)
            return normalizeExtractedText(parser.output);
    }
    return plainTextThroughStreamReader(documentXML, maxLength);
}

bool DOCXDocumentExtractor::readsItself(const QString& documentXML) {
    struct Events {
        bool start(QStringView) { return true; }
        void end(QStringView) {}
        void characters(QStringView) {}
    } events;
    return PlainXMLScanner<Events>(documentXML, events).scan() == PlainScan::finished;
}

QString DOCXDocumentExtractor::plainTextThroughStreamReader(const QString& documentXML,
                                                            qint64 maxLength) {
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
