/*
 * Registers the font files of one folder with Qt's font database and, separately, reads each
 * file's family and style names. The Hebrew lookup walks those names in file order and probes each
 * file for a glyph, registering the folder first if that has not happened. All of it works on
 * per-instance lists without a lock.
 */
#include "foundation/BundledFonts.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>

#include "foundation/ApplicationResources.h"
#include "platform/log/Log.h"

namespace zeto {

BundledFonts::BundledFonts(DirectoryFinder directory) : directory_(std::move(directory)) {}

std::optional<QString> BundledFonts::fontsDirectory() {
    return applicationResourceDirectory(QStringLiteral("Fonts"));
}

BundledFonts& BundledFonts::shared() {
    static BundledFonts fonts;
    return fonts;
}

void BundledFonts::registerAll() {
    if (registered_)
        return;
    // Set before the search, so a missing folder is not looked for again on each later call.
    registered_ = true;
    const std::optional<QString> folder = directory_ ? directory_() : std::nullopt;
    if (!folder) {
        qCInfo(log::app(),
               "BundledFonts: no Fonts directory found — dyslexic faces fall back to system fonts");
        return;
    }
    const QFileInfoList entries = QDir(*folder).entryInfoList(QDir::Files, QDir::Name);
    int fontFiles = 0;
    for (const QFileInfo& entry : entries) {
        const QString extension = entry.suffix().toLower();
        if (extension != QLatin1String("otf") && extension != QLatin1String("ttf"))
            continue;
        ++fontFiles;
        const QString path = entry.absoluteFilePath();
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            qCInfo(log::app(), "BundledFonts: could not register %s",
                   qUtf8Printable(entry.fileName()));
        else
            registeredIds_.append(id);
        // Opened straight from the file, independently of the database id above; the size does not
        // matter here, since only the names are kept.
        const QRawFont raw(path, 12);
        if (raw.isValid())
            descriptors_.append({path, raw.familyName(), raw.styleName()});
    }
    qCInfo(log::app(), "BundledFonts: registered %d font file(s) from %s", fontFiles,
           qUtf8Printable(*folder));
}

std::optional<QFont> BundledFonts::hebrewCapableFont(double size) {
    registerAll();
    const QString alef(QChar(0x05D0));
    for (const Face& face : descriptors_) {
        const QRawFont raw(face.file, qMax(1.0, size));
        if (!raw.isValid())
            continue;
        // Glyph index 0 is the font's missing-glyph box, so a face that returns it cannot draw the
        // letter.
        const QList<quint32> glyphs = raw.glyphIndexesForString(alef);
        if (glyphs.isEmpty() || glyphs.contains(0u))
            continue;
        QFont font(face.family);
        font.setStyleName(face.style);
        // Qt wants a pixel size above zero: 0.4 rounds to 0 and is raised to 1.
        font.setPixelSize(qMax(1, qRound(size)));
        return font;
    }
    return std::nullopt;
}

}  // namespace zeto
