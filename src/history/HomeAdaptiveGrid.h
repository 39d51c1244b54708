#pragma once
#include <QLayout>
#include <QList>

namespace zeto {

// As many columns as fit at `minimumColumnWidth` (or the widest item's least width) or more,
// stretched evenly, `spacing` apart in both directions; each item at the top of its cell, the rows
// as tall as their tallest item.
class HomeAdaptiveGrid : public QLayout {
public:
    HomeAdaptiveGrid(int minimumColumnWidth, int spacing, QWidget* parent = nullptr);
    ~HomeAdaptiveGrid() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

    int columnCount(int width) const;

private:
    int leastColumnWidth() const;
    int layoutAt(const QRect& rect, bool apply) const;
    QList<QLayoutItem*> items_;
    int minimumColumnWidth_;
    int gap_;
};

}  // namespace zeto
