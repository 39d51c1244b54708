/*
 * Lays items out in equal columns, filled row by row, with the column count taken from the width
 * on offer. One routine, layoutAt, does the arithmetic both for measuring and for placing, so the
 * height promised to the parent layout is the height used. The layout owns its items and deletes
 * them when it goes.
 */
#include "history/HomeAdaptiveGrid.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace zeto {

HomeAdaptiveGrid::HomeAdaptiveGrid(int minimumColumnWidth, int spacing, QWidget* parent)
    : QLayout(parent), minimumColumnWidth_(minimumColumnWidth), gap_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

HomeAdaptiveGrid::~HomeAdaptiveGrid() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void HomeAdaptiveGrid::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* HomeAdaptiveGrid::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int HomeAdaptiveGrid::leastColumnWidth() const {
    // No column narrower than an item can be: its content would be cut.
    int least = minimumColumnWidth_;
    for (QLayoutItem* item : items_) least = std::max(least, item->minimumSize().width());
    return least;
}

// The gap is added to both sides of the division because n columns have only n - 1 gaps. With a
// least width of 220 and a gap of 12, 700 gives 712 / 232 = 3 columns, each (700 - 24) / 3 = 225
// wide. A width too small for one column still gives one.
int HomeAdaptiveGrid::columnCount(int width) const {
    return std::max(1, (width + gap_) / (leastColumnWidth() + gap_));
}

int HomeAdaptiveGrid::layoutAt(const QRect& rect, bool apply) const {
    const int columns = columnCount(rect.width());
    const int columnWidth = std::max(0, (rect.width() - (columns - 1) * gap_) / columns);
    int y = rect.top();
    for (qsizetype row = 0; row * columns < items_.size(); ++row) {
        int rowHeight = 0;
        for (int c = 0; c < columns && row * columns + c < items_.size(); ++c) {
            QLayoutItem* item = items_[row * columns + c];
            rowHeight =
                std::max(rowHeight, item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                              : item->sizeHint().height());
        }
        if (apply) {
            for (int c = 0; c < columns && row * columns + c < items_.size(); ++c) {
                QLayoutItem* item = items_[row * columns + c];
                const int h = item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                                        : item->sizeHint().height();
                // Cells are computed left to right and then mirrored inside `rect` for a
                // right-to-left parent. An item keeps its own height, not the row's.
                const QRect cell(rect.left() + c * (columnWidth + gap_), y, columnWidth, h);
                item->setGeometry(QStyle::visualRect(
                    parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight, rect,
                    cell));
            }
        }
        y += rowHeight + gap_;
    }
    // The loop adds a gap after each row, so the last one is taken off again.
    return items_.isEmpty() ? 0 : y - gap_ - rect.top();
}

int HomeAdaptiveGrid::heightForWidth(int width) const {
    return layoutAt(QRect(0, 0, width, 0), false);
}

QSize HomeAdaptiveGrid::sizeHint() const {
    // Exactly two columns wide: 220 * 2 + 12 = 452, for which columnCount gives 2.
    const int width = leastColumnWidth() * 2 + gap_;
    return {width, heightForWidth(width)};
}

QSize HomeAdaptiveGrid::minimumSize() const {
    const int least = leastColumnWidth();
    return {least, heightForWidth(least)};
}

void HomeAdaptiveGrid::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    layoutAt(rect, true);
}

}  // namespace zeto
