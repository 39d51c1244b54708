/*
 * Produces a document's cover and stores it as a PNG. A PDF gives its first page, an EPUB the
 * picture its package names, and everything else, or a failure in either, a cover drawn from the
 * title. The drawn cover depends on the title alone: its hash picks one of six palettes, its first
 * letter picks the side, and the text is fitted before it is painted. Measuring and painting share
 * the same font, text options and line layout, so the height found in fitting is the height drawn.
 * Failures come back as empty values, not exceptions, which lets each caller fall back.
 */
#include "library/DocumentCovers.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>
#include <QUuid>
#include <cmath>

#include "library/import/DocumentFingerprint.h"
#include "library/import/DocumentImporter.h"
#include "library/import/DocumentTextDecoding.h"
#include "library/import/EPUBDocumentExtractor.h"
#include "library/import/ImportBudget.h"
#include "library/import/XMLCollector.h"
#include "library/import/ZipArchive.h"
#include "platform/files/StoredFile.h"
#include "platform/paths/AppPaths.h"
#include "platform/pdf/PdfDocument.h"

namespace zeto {

namespace {

// Tried in this order, so the largest that fits wins. The last one, 18, is also the size at which
// fitCoverTitle starts dropping words.
constexpr int titleFontSizes[] = {28, 26, 24, 22, 20, 18};
constexpr qreal waveHeights[] = {8, 16, 24, 12, 18, 10};
constexpr qreal lineHeightMultiple = 1.05;

QColor lightColor(ZRColor token) {
    return zrcolor::resolvedColor(token, ZRColorVariant::light);
}

// The size is in pixels, not points, so the text keeps its proportion to the cover whatever the
// screen's resolution. Hinting is off because the same layout is painted at different scales.
QFont coverFont(int size) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    font.setPixelSize(size);
    font.setWeight(QFont::Bold);
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (size >= 24)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return font;
}

QTextOption coverTextOption(bool rightToLeft) {
    QTextOption option(rightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    // A word wider than the line is broken inside, so a single long word cannot run past the
    // cover's edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

qreal linePitch(const QFont& font) {
    return QFontMetricsF(font).lineSpacing() * lineHeightMultiple;
}

// Lays the text out in `width`; the number of lines it takes.
int layoutLines(QTextLayout& layout, qreal width) {
    layout.beginLayout();
    int lines = 0;
    qreal y = 0;
    const qreal pitch = linePitch(layout.font());
    // Lines are placed by the fixed pitch instead of their own heights, so a line that falls back
    // to another font does not shift those below it. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += pitch;
        ++lines;
    }
    layout.endLayout();
    return lines;
}

qreal measuredHeight(const QString& text, const QFont& font, bool rightToLeft, qreal width) {
    QTextLayout layout(text, font);
    layout.setTextOption(coverTextOption(rightToLeft));
    // Rounded up to whole units: three lines at a pitch of 25.2 make 75.6, reported as 76.
    // fitCoverTitle allows for this rounding in its six-line limit.
    return std::ceil(layoutLines(layout, width) * linePitch(font));
}

QImage blankCover() {
    QImage image((coverSize * coverScale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // With the ratio set, painters on this image work in cover units while the pixels are
    // coverScale times as many.
    image.setDevicePixelRatio(coverScale);
    return image;
}

std::optional<QImage> imageFromBytes(const QByteArray& bytes) {
    QImage image;
    if (!image.loadFromData(bytes) || image.isNull() || image.width() <= 0 || image.height() <= 0)
        return std::nullopt;
    return image;
}

// The cover is looked for within the import's own limits.
std::optional<QString> readText(const QString& entry, const QString& archive, qint64 maxBytes) {
    // An entry that is absent, too large or unreadable makes the archive reader throw. Any
    // exception becomes an empty value here, so a damaged book still ends up with a drawn cover.
    try {
        return decodeDocumentText(ZipArchive::readEntry(entry, archive, nullptr, maxBytes));
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QByteArray> readBytes(const QString& entry, const QString& archive) {
    try {
        // Pictures are held to the same byte limit as a chapter.
        return ZipArchive::readEntry(entry, archive, nullptr, ImportLimits{}.chapterBytes);
    } catch (...) {
        return std::nullopt;
    }
}

bool isImagePath(const QString& path) {
    static const QStringList extensions{"jpg", "jpeg", "png", "gif", "webp", "bmp", "tiff"};
    return extensions.contains(pathExtension(path).toLower());
}

}  // namespace

const std::array<CoverPalette, 6>& coverPalettes() {
    // The row is chosen by hash, so reordering these rows changes the colours of covers drawn from
    // then on.
    static const std::array<CoverPalette, 6> palettes{{
        {ZRColor::paper, ZRColor::ink, ZRColor::accent},
        {ZRColor::accent, ZRColor::onAccent, ZRColor::mark},
        {ZRColor::ink, ZRColor::canvas, ZRColor::paper},
        {ZRColor::surface, ZRColor::ink, ZRColor::accent},
        {ZRColor::surfaceSunk, ZRColor::ink, ZRColor::inkSecondary},
        {ZRColor::accentSoft, ZRColor::ink, ZRColor::accent},
    }};
    return palettes;
}

// CoverCache and drawnCoverImage both take this modulo six, which gives one title the same palette
// in either place.
std::uint64_t coverSeed(const QString& title) {
    return fnv1a64(title);
}

// The first letter decides, and digits, spaces and punctuation before it are skipped: "1984"
// followed by a Hebrew word is right-to-left. Whole code points are examined, so a letter outside
// the basic plane is not split into surrogates. The ranges cover the Hebrew and Arabic blocks and
// their presentation forms; a title without letters reads left to right.
bool coverIsRightToLeft(const QString& title) {
    for (const uint scalar : title.toUcs4()) {
        if (!QChar::isLetter(char32_t(scalar)))
            continue;
        return (scalar >= 0x0590 && scalar <= 0x08FF) || (scalar >= 0xFB1D && scalar <= 0xFDFF) ||
               (scalar >= 0xFE70 && scalar <= 0xFEFF);
    }
    return false;
}

// Finds the largest size at which the whole title fits the height and six lines. If none does,
// words are dropped from the end at the smallest size, with an ellipsis in their place. The result
// carries the measured height, which the caller needs to position the text and drawCoverTitle to
// clip it.
CoverTitle fitCoverTitle(const QString& title, const QColor& ink, bool rightToLeft, qreal width,
                         qreal height) {
    const QStringList words =
        title.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const QString joined = words.join(QLatin1Char(' '));
    const auto fits = [&](const QString& text, int size, qreal& h) {
        const QFont font = coverFont(size);
        h = measuredHeight(text, font, rightToLeft, width);
        // The extra 1 absorbs the rounding up in measuredHeight; without it, exactly six lines
        // could be refused.
        const qreal sixLines = QFontMetricsF(font).lineSpacing() * lineHeightMultiple * 6 + 1;
        return h <= height && h <= sixLines;
    };
    qreal h = 0;
    for (int size : titleFontSizes)
        if (fits(joined, size, h))
            return {joined, coverFont(size), h, rightToLeft, ink};
    // A title of four words is tried with three, two and then one. A single word has nothing to
    // drop and skips this loop.
    for (qsizetype kept = words.size() - 1; kept >= 1; --kept) {
        const QString shortened =
            QStringList(words.mid(0, kept)).join(QLatin1Char(' ')) + QChar(0x2026);
        if (fits(shortened, 18, h))
            return {shortened, coverFont(18), h, rightToLeft, ink};
    }
    // Nothing fitted, so the full title is kept and its height capped; the clip in drawCoverTitle
    // cuts off what lies below.
    const QFont font = coverFont(18);
    return {joined, font, std::min(height, measuredHeight(joined, font, rightToLeft, width)),
            rightToLeft, ink};
}

// The width must be the one given to fitCoverTitle, or the lines break differently and no longer
// match the height used for clipping.
void drawCoverTitle(QPainter& painter, const CoverTitle& title, QPointF origin, qreal width) {
    QTextLayout layout(title.text, title.font);
    layout.setTextOption(coverTextOption(title.rightToLeft));
    layoutLines(layout, width);
    painter.save();
    painter.setClipRect(QRectF(origin, QSizeF(width, title.height)));
    painter.setPen(title.color);
    layout.draw(&painter, origin);
    painter.restore();
}

void drawCover(QPainter& painter, const QString& title, int paletteRow, bool rightToLeft) {
    const CoverPalette& palette = coverPalettes()[std::size_t(paletteRow) % 6];
    // The background is settled first, because ink and accent are blended against it.
    const QColor background = blendColor(lightColor(palette.background), Qt::white);
    const QColor ink = blendColor(lightColor(palette.ink), background);
    const QColor accent = blendColor(lightColor(palette.accent), background);
    const auto withAlpha = [](QColor c, qreal alpha) {
        c.setAlphaF(float(alpha));
        return c;
    };
    // The layout is given with its origin at the bottom left; the painter's is at the top left.
    const auto box = [](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(x, coverSize.height() - y - h, w, h);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(box(0, 0, 240, 340), background);
    // Right-to-left covers mirror each x across the width of 240: the 12-wide spine moves from 0
    // to 228, and the 40-wide accent bar from 38 to 240 - 38 - 40 = 162.
    painter.fillRect(box(rightToLeft ? 228 : 0, 0, 12, 340), withAlpha(ink, 0.08));
    painter.fillRect(box(rightToLeft ? 227 : 12, 0, 1, 340), withAlpha(ink, 0.16));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    painter.drawRoundedRect(box(rightToLeft ? 162 : 38, 273, 40, 5), 2.5, 2.5);

    const CoverTitle fitted = fitCoverTitle(title, ink, rightToLeft, 176, 190);
    // Subtracting the height pins the title's top edge at 256 above the bottom, however many lines
    // it has. At the full 190 it ends at 66, still clear of the wave bars, which reach up to 58.
    const QRectF titleBox = box(rightToLeft ? 26 : 38, 256 - fitted.height, 176, fitted.height);
    drawCoverTitle(painter, fitted, titleBox.topLeft(), titleBox.width());

    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(accent, palette.accent == ZRColor::mark ? 1.0 : 0.7));
    for (int i = 0; i < 6; ++i) {
        const qreal h = waveHeights[i];
        // Each bar is centred in a band 24 high that starts 34 above the bottom: a bar of 8 spans
        // 42 to 50, one of 24 spans 34 to 58. The six bars take 33 in width, hence 169 when
        // mirrored.
        painter.drawRoundedRect(box((rightToLeft ? 169 : 38) + 6 * i, (24 - h) / 2 + 34, 3, h), 1.5,
                                1.5);
    }
    painter.restore();
}

QImage drawnCoverImage(const QString& title) {
    QImage image = blankCover();
    if (image.isNull())
        return QImage(coverSize.toSize(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    if (!painter.isActive())
        return image;
    drawCover(painter, title, int(coverSeed(title) % 6), coverIsRightToLeft(title));
    return image;
}

// Shows the whole picture, centred and uncropped, over the light window background. A square of
// 600 on a cover of 240 by 340 is scaled by 0.4 to 240 by 240, leaving 50 above and below. A null
// picture gives the plain background.
QImage fitCoverImage(const QImage& source) {
    QImage image = blankCover();
    image.fill(
        zrcolor::resolved(systemColor(SystemColor::windowBackground), ZRColorVariant::light));
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return image;
    const QSizeF points = source.deviceIndependentSize();
    const qreal scale =
        std::min(coverSize.width() / points.width(), coverSize.height() / points.height());
    const QSizeF drawn = points * scale;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF((coverSize.width() - drawn.width()) / 2,
                                     (coverSize.height() - drawn.height()) / 2),
                             drawn),
                      source);
    return image;
}

std::optional<QImage> pdfCoverThumbnail(const QString& path) {
    const std::unique_ptr<PdfDocument> document = PdfDocument::open(path);
    if (!document || document->pageCount() < 1)
        return std::nullopt;
    QImage thumbnail = document->thumbnail(0, coverSize, coverScale);
    if (thumbnail.isNull() || thumbnail.width() <= 0)
        return std::nullopt;
    return thumbnail;
}

// Picks the cover reference from an EPUB package: first a manifest item with the cover-image
// property, then the item named by the cover meta element, and last the guide's cover reference.
// Where several elements of one kind match, the last one counts.
std::optional<QString> epubCoverHref(const QString& packageXML) {
    XMLCollector collector(
        {}, {QStringLiteral("item"), QStringLiteral("meta"), QStringLiteral("reference")});
    collector.parse(packageXML);
    QHash<QString, QString> hrefs;
    std::optional<QString> coverItem, coverID, guideCover;
    for (const XMLCollector::Element& element : collector.elements) {
        const auto& a = element.attributes;
        if (element.name == QLatin1String("item")) {
            const bool hasID = a.contains(QStringLiteral("id"));
            // Collected during the pass and looked up after it, since the meta element may come
            // before the item it names.
            if (hasID && a.contains(QStringLiteral("href")))
                hrefs.insert(a.value(QStringLiteral("id")), a.value(QStringLiteral("href")));
            // The attribute can list several properties separated by spaces, so it is searched,
            // not compared.
            if (hasID &&
                a.value(QStringLiteral("properties")).contains(QLatin1String("cover-image")))
                coverItem = a.value(QStringLiteral("id"));
        } else if (element.name == QLatin1String("meta") &&
                   a.value(QStringLiteral("name")) == QLatin1String("cover")) {
            coverID = a.contains(QStringLiteral("content"))
                          ? std::optional<QString>(a.value(QStringLiteral("content")))
                          : std::nullopt;
        } else if (element.name == QLatin1String("reference") &&
                   a.value(QStringLiteral("type")).toLower().contains(QLatin1String("cover"))) {
            guideCover = a.contains(QStringLiteral("href"))
                             ? std::optional<QString>(a.value(QStringLiteral("href")))
                             : std::nullopt;
        }
    }
    const std::optional<QString> chosen = coverItem ? coverItem : coverID;
    // An id that no manifest item with an href carries falls through to the guide.
    if (chosen && hrefs.contains(*chosen))
        return hrefs.value(*chosen);
    return guideCover;
}

// Follows the chain from the container to the package to the cover reference, and gives up at the
// first link that cannot be read. The reference may name a picture, or a page that shows one.
std::optional<QImage> epubCoverImage(const QString& path) {
    const ImportLimits limits;
    const auto container =
        readText(QStringLiteral("META-INF/container.xml"), path, limits.containerBytes);
    if (!container)
        return std::nullopt;
    const auto packagePath = EPUBDocumentExtractor::rootfilePath(*container);
    if (!packagePath)
        return std::nullopt;
    const auto package = readText(*packagePath, path, limits.packageBytes);
    if (!package)
        return std::nullopt;
    const auto href = epubCoverHref(*package);
    if (!href)
        return std::nullopt;
    const QString entry =
        EPUBDocumentExtractor::resolveHref(*href, EPUBDocumentExtractor::folderOf(*packagePath));
    // A picture that cannot be read or decoded does not end the search here; the entry is then
    // tried as a page.
    if (isImagePath(entry)) {
        if (const auto bytes = readBytes(entry, path))
            if (const auto image = imageFromBytes(*bytes))
                return fitCoverImage(*image);
    }
    const auto page = readText(entry, path, limits.chapterBytes);
    if (!page)
        return std::nullopt;
    // An HTML img element is preferred; an SVG image element, with or without the xlink prefix, is
    // looked for only when there is none.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(<img\b[^>]*\bsrc=["']([^"']+)["'])"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"(<image\b[^>]*(?:xlink:href|href)=["']([^"']+)["'])"),
                           QRegularExpression::CaseInsensitiveOption),
    };
    for (const QRegularExpression& pattern : patterns) {
        const QRegularExpressionMatch match = pattern.match(*page);
        if (!match.hasMatch())
            continue;
        // The address is resolved against the page's folder, which can differ from the package's
        // folder used above.
        const QString imageEntry = EPUBDocumentExtractor::resolveHref(
            match.captured(1), EPUBDocumentExtractor::folderOf(entry));
        const auto bytes = readBytes(imageEntry, path);
        const auto image = bytes ? imageFromBytes(*bytes) : std::nullopt;
        // A picture that was matched but cannot be loaded ends the search; the second pattern is
        // not tried.
        if (!image)
            return std::nullopt;
        return fitCoverImage(*image);
    }
    return std::nullopt;
}

// The extension alone, in any case, selects the extractor. An image is returned for every type, as
// the drawn cover stands in whenever extraction gives nothing.
QImage documentCoverImage(const QString& documentPath, const QString& title) {
    const QString extension = pathExtension(documentPath).toLower();
    std::optional<QImage> cover;
    if (extension == QLatin1String("pdf"))
        cover = pdfCoverThumbnail(documentPath);
    else if (extension == QLatin1String("epub"))
        cover = epubCoverImage(documentPath);
    return cover ? *cover : drawnCoverImage(title);
}

// Returns the path written, or nothing if the folder, the encoding or the write fails. An empty
// folder means the application's own Covers folder. An empty name gets a fresh UUID and so a new
// file, while a given name leads to the same path each time.
std::optional<QString> writeCoverFile(const QImage& cover, const QString& folder,
                                      const QString& name) {
    const QString target =
        folder.isEmpty() ? paths::applicationSupportFolder() + QStringLiteral("/Covers") : folder;
    if (!QDir().mkpath(target))
        return std::nullopt;
    // Only the owner may list or enter the folder; this is applied on every write, also to a
    // folder that already existed.
    QFile::setPermissions(target,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path =
        target + QLatin1Char('/') +
        (name.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() : name) +
        QStringLiteral(".png");
    // Encoded in memory first, so a failed encoding leaves the file at that path untouched.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !cover.save(&buffer, "PNG"))
        return std::nullopt;
    if (!writeStoredFile(path, png))
        return std::nullopt;
    return path;
}

}  // namespace zeto
