#include "library/import/ImportedDocument.h"

#include <QSet>
#include <algorithm>

namespace zeto {

namespace {

constexpr qsizetype kLongestTitle = 500;

bool isDirectionControl(char16_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

QString cleanedTitle(const QString& title) {
    // A title is shown and stored on one line: a control character becomes a space, and an
    // override or isolate of its own (which could turn "exe.pdf" around) goes, since every
    // place that shows a title isolates it.
    QString clean;
    clean.reserve(std::min(title.size(), kLongestTitle * 2));
    for (const QChar c : title) {
        if (clean.size() >= kLongestTitle * 2)
            break;
        if (isDirectionControl(c.unicode()))
            continue;
        clean.append(c.category() == QChar::Other_Control ? QChar(u' ') : c);
    }
    clean = clean.simplified();
    if (clean.size() > kLongestTitle) {
        qsizetype cut = kLongestTitle;
        if (clean[cut - 1].isHighSurrogate())
            --cut;
        clean = clean.left(cut).trimmed() + QChar(0x2026);
    }
    return clean;
}

ImportedDocument::ImportedDocument(QString title, const QStringList& sections,
                                   std::optional<QList<int>> chapterStartSections)
    : title_(cleanedTitle(title)) {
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
