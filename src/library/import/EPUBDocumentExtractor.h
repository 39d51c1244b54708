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
    ImportedDocument extract(const QString& path) const override;

    struct Package {
        std::optional<QString> title;
        QStringList spineHrefs;  // of the HTML items, in spine order, as written
    };
    static std::optional<QString> rootfilePath(const QString& containerXML);
    static Package parsePackage(const QString& packageXML);
    // An archive entry path for an href seen from `baseFolder`: never starts with "/", has no
    // empty segment and cannot climb above the archive's root.
    static QString resolveHref(const QString& href, const QString& baseFolder);
    // "OEBPS/content.opf" gives "OEBPS"; "content.opf" gives "".
    static QString folderOf(const QString& entryPath);
};

}  // namespace zeto
