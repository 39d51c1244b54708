#include "library/import/ImportedDocument.h"

#include <QSet>

namespace zeto {

ImportedDocument::ImportedDocument(QString title, const QStringList& sections,
                                   std::optional<QList<int>> chapterStartSections)
    : title_(std::move(title)) {
    const QSet<int> starts =
        chapterStartSections ? QSet<int>(chapterStartSections->begin(), chapterStartSections->end())
                             : QSet<int>();
    QList<int> remapped;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        if (sections[i].trimmed().isEmpty())
            continue;
        if (starts.contains(int(i)))
            remapped.append(int(sections_.size()));
        sections_.append(sections[i]);
    }
    if (sections_.isEmpty()) {
        sections_ = QStringList{QString()};
        return;
    }
    if (chapterStartSections)
        chapterStartSections_ = remapped;
}

std::optional<QString> nonEmptyTrimmed(const QString& text) {
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

}  // namespace zeto
