#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "library/import/DocumentTextExtracting.h"

namespace zeto {

// EPUB books: the container names the package, whose spine gives the content files in reading
// order; each file that yields text starts a chapter.
class EPUBDocumentExtractor : public DocumentTextExtracting {
public:
    using DocumentTextExtracting::extract;
    ImportedDocument extract(const QString& path, ImportBudget& budget) const override;

    struct Package {
        std::optional<QString> title;
        QStringList spineHrefs;  // of the HTML items, in spine order, as written
        bool tooLarge = false;   // more items than any book has: the rest were not read
    };
    static std::optional<QString> rootfilePath(const QString& containerXML);
    static Package parsePackage(const QString& packageXML);
    // An archive entry path for an href seen from `baseFolder`: never starts with "/", has no
    // empty segment and cannot climb above the archive's root.
    static QString resolveHref(const QString& href, const QString& baseFolder);
    // "OEBPS/content.opf" gives "OEBPS"; "content.opf" gives "".
    static QString folderOf(const QString& entryPath);

private:
    static ImportedDocument read(const QString& path, ImportBudget& budget);
};

}  // namespace zeto
