#pragma once
#include <QWidget>

class QVBoxLayout;

namespace zeto {

// The frame of the main window's settings and help pages: a column padded 32 points at the sides,
// 40 at the top and 32 at the bottom, at most 744 points wide, at the leading edge of the page.
class MainPageFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 744;
    MainPageFrame(int spacing, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return column_; }
    QWidget* block() const { return block_; }

private:
    QWidget* block_;
    QVBoxLayout* column_;
};

}  // namespace zeto
