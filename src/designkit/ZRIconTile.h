#pragma once
#include <QWidget>
#include <optional>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

class ZRAnimatedValue;

// A symbol centred on a tile, for the rows and cards that lead with an icon; it takes no clicks.
class ZRIconTile : public QWidget {
public:
    struct Look {
        int side = 32;
        ZRShape shape = ZRShape::rounded(7);
        ZRColor fill = ZRColor::accentSoft;
        ZRColor ink = ZRColor::link;
        // The symbol is as large as this style's text, or else this share of the side.
        std::optional<ZRTextStyle> symbolStyle;
        qreal symbolShare = 0.5;
    };
    ZRIconTile(const QString& symbol, const Look& look, QWidget* parent = nullptr);

    // The tile fades with `opacity` (0 hides it); it must outlive the tile.
    void followOpacity(const ZRAnimatedValue* opacity) { opacity_ = opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    Look look_;
    const ZRAnimatedValue* opacity_ = nullptr;
};

}  // namespace zeto
