#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zeto {

// Element names lower-cased and cut after their first ":" ("dc:title" and "TITLE" are "title").
QString normalizedElementName(QStringView qualifiedName);

// A small reader of any XML: every element start with its attributes, and the text of chosen
// elements. Namespace processing is off and no external entity is ever read.
class XMLCollector {
public:
    struct Element {
        QString name;                        // normalised
        QHash<QString, QString> attributes;  // qualified names and values as written
    };

    explicit XMLCollector(QSet<QString> captureTextOf);

    // Whether the text parsed without error; what came before an error is kept either way.
    bool parse(const QString& text);

    QList<Element> elements;
    QHash<QString, QString> accumulatedText;

private:
    QSet<QString> captureTextOf_;
    QStringList openCapture_;
};

}  // namespace zeto
