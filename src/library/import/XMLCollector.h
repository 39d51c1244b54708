#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "library/import/ImportBudget.h"

namespace zeto {

// Element names lower-cased and cut after their first ":" ("dc:title" and "TITLE" are "title").
QString normalizedElementName(QStringView qualifiedName);

// A small reader of any XML: the starts of chosen elements with their attributes, and the text of
// chosen elements. Namespace processing is off and no external entity is ever read. It keeps at
// most kMaxXMLElements elements and kMaxCollectedText of text per name, and treats nesting past
// kMaxXMLDepth as the end of a malformed text.
class XMLCollector {
public:
    struct Element {
        QString name;                        // normalised
        QHash<QString, QString> attributes;  // qualified names and values as written
    };

    // Element names normalised; only elements named in `keep` are kept.
    explicit XMLCollector(QSet<QString> captureTextOf, QSet<QString> keep = {});

    // Whether the text parsed without error; what came before an error is kept either way.
    bool parse(const QString& text);

    QList<Element> elements;
    QHash<QString, QString> accumulatedText;
    // The text held more elements to keep than the collector keeps; the parse stopped there.
    bool tooManyElements = false;

private:
    QSet<QString> captureTextOf_;
    QSet<QString> keep_;
    QStringList openCapture_;
};

}  // namespace zeto
