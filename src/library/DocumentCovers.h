#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "designkit/ZRColor.h"

class QPainter;

// Every book's cover: a PDF's first page, an EPUB's own cover image, or a cover drawn from the
// title. Covers are 240 × 340 points, drawn at twice that in pixels.
namespace zeto {

inline constexpr QSizeF coverSize{240, 340};
inline constexpr qreal coverScale = 2;

struct CoverPalette {
    ZRColor background, ink, accent;
};
const std::array<CoverPalette, 6>& coverPalettes();

QImage documentCoverImage(const QString& documentPath, const QString& title);
QImage drawnCoverImage(const QString& title);
std::optional<QImage> pdfCoverThumbnail(const QString& path);
std::optional<QImage> epubCoverImage(const QString& path);
std::optional<QString> epubCoverHref(const QString& packageXML);
QImage fitCoverImage(const QImage& image);
std::uint64_t coverSeed(const QString& title);
bool coverIsRightToLeft(const QString& title);
// Paints onto a 240 × 340 point canvas (origin top left in the painter).
void drawCover(QPainter& painter, const QString& title, int paletteRow, bool rightToLeft);

// A title laid out for the cover: its lines, the font they use and their total height.
struct CoverTitle {
    QString text;
    QFont font;
    qreal height = 0;
    bool rightToLeft = false;
    QColor color;
};
CoverTitle fitCoverTitle(const QString& title, const QColor& ink, bool rightToLeft, qreal width,
                         qreal height);
// Draws the title wrapped in `width`, top-aligned at `origin`.
void drawCoverTitle(QPainter& painter, const CoverTitle& title, QPointF origin, qreal width);

// Saves a cover as a PNG named `name` (a new UUID when empty) plus ".png" in the "Covers" folder
// of the application's support folder (or `folder` when given), atomically and readable by the
// user only. The path, or none.
std::optional<QString> writeCoverFile(const QImage& cover, const QString& folder = QString(),
                                      const QString& name = QString());

}  // namespace zeto
