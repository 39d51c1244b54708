/*
 * Splits a capture into windows, orders them for reading and joins what an inner recogniser makes
 * of each. windowsInReadingOrder turns the window list into areas with their covers, in the
 * coordinates of the display rectangle it is given; recognize expects the areas of its capture in
 * image pixels instead. For each window recognize cuts out a piece, paints the covered parts in
 * the page colour, blanks lines cut at the top or bottom and passes the piece on. append then
 * joins the texts and shifts the word ranges to match.
 */
#include "recognition/WindowByWindowRecognizer.h"

#include <QHash>
#include <QPainter>
#include <algorithm>

#include "platform/x11/WindowList.h"
#include "recognition/OCRImagePreprocessor.h"
#include "recognition/WordBoxMapping.h"

namespace zeto {
namespace {

// Ordinary and floating windows hold what the user reads; panels, menus and the desktop do not.
bool holdsText(int layer) {
    return layer >= x11::WindowLayer::normal && layer <= x11::WindowLayer::floating;
}

// Rounds outward to whole pixels, so a fractional window edge stays inside. A missing entry counts
// as 0, which gives an empty rectangle that the caller skips.
QRect boundsOf(const QVariantMap& entry) {
    const QVariantMap b = entry.value(QLatin1String(x11::WindowListKeys::bounds)).toMap();
    return QRectF(b.value(QStringLiteral("X")).toDouble(), b.value(QStringLiteral("Y")).toDouble(),
                  b.value(QStringLiteral("Width")).toDouble(),
                  b.value(QStringLiteral("Height")).toDouble())
        .toAlignedRect();
}

// The colour most of the image's sampled pixels have, outside `covered`: its page.
QColor pageColour(const QImage& image, const QList<QRect>& covered) {
    // Samples about 40 by 40 points instead of each pixel: at a width of 1920 the step is 48 and
    // the first column is 24. The step is at least 1, or a small image would loop forever.
    QHash<QRgb, int> counts;
    const int stepX = std::max(1, image.width() / 40), stepY = std::max(1, image.height() / 40);
    for (int y = stepY / 2; y < image.height(); y += stepY)
        for (int x = stepX / 2; x < image.width(); x += stepX)
            if (std::none_of(covered.begin(), covered.end(),
                             [&](const QRect& r) { return r.contains(x, y); }))
                ++counts[image.pixel(x, y)];
    // White stays the answer when no sample lies outside the covered parts.
    QRgb best = qRgb(255, 255, 255);
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// Word ranges index into the joined string, so they move by its length after the separator is
// added: with "Hello" already there the offset is 5 + 2 = 7, and a word at 0 goes to 7. The piece
// is added untrimmed, because trimming its start would put its ranges out of step.
void append(RecognizedText& all, const RecognizedText& piece) {
    if (piece.string.trimmed().isEmpty())
        return;
    if (!all.string.isEmpty())
        all.string += QStringLiteral("\n\n");
    const int offset = int(all.string.size());
    all.string += piece.string;
    for (Word word : piece.words) {
        word.range.location += offset;
        all.words.append(word);
    }
}

}  // namespace

QList<CapturedWindow> windowsInReadingOrder(const QList<QVariantMap>& frontToBack,
                                            const QRectF& display, qint64 ownPID,
                                            Qt::LayoutDirection direction) {
    using namespace x11::WindowListKeys;
    const QRect screen = display.toAlignedRect();
    // Holds the areas seen so far. As the list runs front to back, these are the windows in front
    // of the current entry.
    QList<QRect> inFront;
    QList<CapturedWindow> found;
    for (const QVariantMap& entry : frontToBack) {
        // Ours are off the screen while it is captured.
        if (entry.value(QLatin1String(ownerPID)).toLongLong() == ownPID)
            continue;
        const QRect area = boundsOf(entry).intersected(screen);
        if (area.isEmpty())
            continue;
        CapturedWindow window{area, {}};
        for (const QRect& front : std::as_const(inFront))
            if (front.intersects(area))
                window.covered.append(front.intersected(area));
        const bool hidden = std::any_of(window.covered.begin(), window.covered.end(),
                                        [&](const QRect& c) { return c.contains(area); });
        // A window lying wholly behind a single other one is dropped. It need not join inFront,
        // since the one hiding it already covers the same area for those further back.
        if (hidden)
            continue;
        if (holdsText(entry.value(QLatin1String(layer)).toInt()))
            found.append(window);
        // Added whatever its layer, so a panel covers the windows behind it although it is not
        // read itself.
        inFront.append(area);
    }
    if (found.size() < 2)
        return found;
    // The frontmost text window keeps its place at the head; the sorting below is for the others.
    QList<CapturedWindow> rest = found.mid(1);
    std::stable_sort(rest.begin(), rest.end(),
                     [](const CapturedWindow& a, const CapturedWindow& b) {
                         return a.area.top() < b.area.top();
                     });
    QList<CapturedWindow> ordered{found.first()};
    // A row: the windows whose tops lie above the middle of the row's first.
    for (qsizetype start = 0; start < rest.size();) {
        // Tops are already ascending, so a row is one unbroken run. It is measured against its
        // first window, not the previous one, so a staircase of windows can't grow into one row. A
        // first window with top 100 and height 400 has its centre at 299: a top of 298 joins, 299
        // starts a new row.
        qsizetype end = start + 1;
        while (end < rest.size() && rest[end].area.top() < rest[start].area.center().y()) ++end;
        QList<CapturedWindow> row = rest.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(),
                         [direction](const CapturedWindow& a, const CapturedWindow& b) {
                             return direction == Qt::RightToLeft ? a.area.right() > b.area.right()
                                                                 : a.area.left() < b.area.left();
                         });
        ordered += row;
        start = end;
    }
    return ordered;
}

// Returns the image unchanged unless a band of ink touches the top or bottom edge and enough other
// lines exist to judge its height by. The size stays the same, so word positions found in the
// result hold for the original.
QImage withoutCutEdgeLines(const QImage& image) {
    const std::optional<InkMap> map =
        OCRImagePreprocessor::inkProfile(image, std::max(40, image.height() / 2));
    if (!map)
        return image;
    const QList<RowRange> lines = inkRuns(map->height, map->rowInk);
    if (lines.size() < 3)
        return image;
    const bool topCut = lines.first().lower == 0;
    const bool bottomCut = lines.last().upper == map->height;
    if (!topCut && !bottomCut)
        return image;
    QList<int> heights;
    // Bands at an edge are left out of the measure, since their own height is what is in doubt.
    for (qsizetype i = topCut ? 1 : 0; i < lines.size() - (bottomCut ? 1 : 0); ++i)
        heights.append(lines[i].size());
    if (heights.size() < 2)
        return image;
    std::sort(heights.begin(), heights.end());
    const int usual = heights[heights.size() / 2];
    // Below three quarters of the middle height counts as cut. With whole lines of 10, 20 and 21
    // rows the usual height is 20, so an edge band of 14 rows is blanked and one of 15 is kept.
    const auto cut = [usual](const RowRange& line) { return line.size() * 4 < usual * 3; };
    QImage out = image;
    QPainter painter(&out);
    const QColor page = pageColour(image, {});
    if (topCut && cut(lines.first()))
        painter.fillRect(QRect(0, 0, out.width(), lines.first().upper), page);
    if (bottomCut && cut(lines.last()))
        painter.fillRect(
            QRect(0, lines.last().lower, out.width(), out.height() - lines.last().lower), page);
    return out;
}

RecognizedText WindowByWindowRecognizer::recognize(const CaptureResult& capture) {
    if (capture.windows.isEmpty()) {
        CaptureResult trimmed = capture;
        trimmed.image = withoutCutEdgeLines(capture.image);
        return inner_->recognize(trimmed);
    }
    if (capture.windows.size() == 1)
        return inner_->recognize(capture);
    RecognizedText all;
    for (const CapturedWindow& window : capture.windows) {
        // Clipped to the image, because QImage::copy would fill the part outside with blank
        // pixels.
        const QRect area = window.area.intersected(capture.image.rect());
        if (area.isEmpty())
            continue;
        QImage piece = capture.image.copy(area);
        QList<QRect> covered;
        // Covers are in the capture's pixels and the piece starts at 0,0: with the area at 100,50,
        // a cover at 150,80 moves to 50,30.
        for (const QRect& c : window.covered) covered.append(c.translated(-area.topLeft()));
        if (!covered.isEmpty()) {
            // The colour is sampled without the covers, so a large window in front doesn't decide
            // it. The painter ends with this block, before the piece is read again.
            const QColor page = pageColour(piece, covered);
            QPainter painter(&piece);
            for (const QRect& c : std::as_const(covered)) painter.fillRect(c, page);
        }
        // The part gets the window's own share of the capture's rectangle, so that positions
        // worked out from it land on the right place on the screen. Its window list stays empty.
        CaptureResult part{
            withoutCutEdgeLines(piece),
            mapPixelBox(QRectF(area), capture.image.width(), capture.image.height(), capture.rect),
            capture.displayID, QSizeF(piece.size())};
        append(all, inner_->recognize(part));
    }
    return all;
}

}  // namespace zeto
