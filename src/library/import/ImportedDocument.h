#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zeto {

// A document's title, its text in sections of reading order and, for EPUB, the section at which
// each chapter begins. No section is blank, except the single "" of a document without text.
class ImportedDocument {
public:
    // Drops blank sections and remaps the chapter starts onto the sections kept.
    ImportedDocument(QString title, const QStringList& sections,
                     std::optional<QList<int>> chapterStartSections = std::nullopt);

    const QString& title() const { return title_; }
    const QStringList& sections() const { return sections_; }
    const std::optional<QList<int>>& chapterStartSections() const { return chapterStartSections_; }

    bool operator==(const ImportedDocument&) const = default;

private:
    QString title_;
    QStringList sections_;
    std::optional<QList<int>> chapterStartSections_;
};

// A document's title as it is shown and stored: one line, without control characters nor
// direction overrides, at most a few hundred characters.
QString cleanedTitle(const QString& title);

// The text trimmed of whitespace and newlines, or none when nothing is left.
std::optional<QString> nonEmptyTrimmed(const QString& text);

}  // namespace zeto
