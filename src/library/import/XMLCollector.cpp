/*
 * Reads XML in one pass, recording kept elements with their attributes in document order and
 * gathering text for captured names. A stack of open captures links the token kinds: start tags
 * push, character data goes to the top name, matching end tags pop. What was gathered before an
 * error or a limit stays in the collector when parse returns false.
 */
#include "library/import/XMLCollector.h"

#include <QXmlStreamReader>

namespace zeto {

QString normalizedElementName(QStringView qualifiedName) {
    QString name = qualifiedName.toString().toLower();
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        name = name.mid(colon + 1);
    return name;
}

XMLCollector::XMLCollector(QSet<QString> captureTextOf, QSet<QString> keep)
    : captureTextOf_(std::move(captureTextOf)), keep_(std::move(keep)) {}

bool XMLCollector::parse(const QString& text) {
    // Given as text, the reader ignores the file's own encoding declaration: the bytes have been
    // decoded already, perhaps from the charset that declaration names.
    QXmlStreamReader reader(text);
    // Qualified names now arrive with their prefix and an undeclared prefix is no error;
    // "dc:Title" is then reduced to "title".
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                // The reader's own stack grows with the nesting; no real file nests this deep.
                if (++depth > kMaxXMLDepth)
                    return false;
                const QString name = normalizedElementName(reader.qualifiedName());
                if (keep_.contains(name)) {
                    if (elements.size() >= kMaxXMLElements) {
                        tooManyElements = true;
                        return false;
                    }
                    Element element{name, {}};
                    for (const QXmlStreamAttribute& attribute : reader.attributes())
                        element.attributes.insert(attribute.qualifiedName().toString(),
                                                  attribute.value().toString());
                    elements.append(std::move(element));
                }
                if (captureTextOf_.contains(name)) {
                    openCapture_.append(name);
                    if (!accumulatedText.contains(name))
                        accumulatedText.insert(name, QString());
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                --depth;
                // An uncaptured child's end tag leaves the stack alone, so its text and what
                // follows still go to the enclosing captured name.
                if (!openCapture_.isEmpty() &&
                    openCapture_.last() == normalizedElementName(reader.qualifiedName()))
                    openCapture_.removeLast();
                break;
            case QXmlStreamReader::Characters:
                if (!openCapture_.isEmpty()) {
                    QString& collected = accumulatedText[openCapture_.last()];
                    // Elements of the same name share one string and one cap: with 4000 units
                    // collected, at most 96 more are taken.
                    collected += reader.text().left(kMaxCollectedText - collected.size());
                }
                break;
            default:
                break;
        }
    }
    // The loop also ends on malformed input, so only the error state tells that from a complete
    // read.
    return !reader.hasError();
}

}  // namespace zeto
