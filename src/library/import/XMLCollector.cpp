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

XMLCollector::XMLCollector(QSet<QString> captureTextOf)
    : captureTextOf_(std::move(captureTextOf)) {}

bool XMLCollector::parse(const QString& text) {
    // Given as text, the reader ignores the file's own encoding declaration: the bytes have been
    // decoded already, perhaps from the charset that declaration names.
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                Element element{normalizedElementName(reader.qualifiedName()), {}};
                for (const QXmlStreamAttribute& attribute : reader.attributes())
                    element.attributes.insert(attribute.qualifiedName().toString(),
                                              attribute.value().toString());
                if (captureTextOf_.contains(element.name)) {
                    openCapture_.append(element.name);
                    if (!accumulatedText.contains(element.name))
                        accumulatedText.insert(element.name, QString());
                }
                elements.append(std::move(element));
                break;
            }
            case QXmlStreamReader::EndElement:
                if (!openCapture_.isEmpty() &&
                    openCapture_.last() == normalizedElementName(reader.qualifiedName()))
                    openCapture_.removeLast();
                break;
            case QXmlStreamReader::Characters:
                if (!openCapture_.isEmpty())
                    accumulatedText[openCapture_.last()] += reader.text();
                break;
            default:
                break;
        }
    }
    return !reader.hasError();
}

}  // namespace zeto
