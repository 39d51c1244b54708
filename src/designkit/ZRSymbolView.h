#pragma once
#include <QWidget>

#include "designkit/ZRColor.h"

namespace zeto {

// A symbol in a colour token, drawn into a square of `side` points; it takes no clicks.
class ZRSymbolView : public QWidget {
    Q_OBJECT
public:
    ZRSymbolView(const QString& symbol, int side, ZRColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    ZRColor color_;
};

}  // namespace zeto
