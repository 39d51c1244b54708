#pragma once
#include <QColor>
#include <QPushButton>

#include "designkit/ZRControl.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

enum class ZRButtonKind { primary, secondary, plain, destructive };
enum class ZRButtonSize { small, regular, large };

// The chrome's values for a kind, a size and a state.
namespace ZRButtonChrome {
struct Metrics {
    ZRTextStyle style;
    int verticalInset;
    int horizontalInset;
    int minimumHeight;
};
Metrics metrics(ZRButtonSize size);
QFont::Weight weight(ZRButtonKind kind);
QColor labelColor(ZRButtonKind kind);
QColor fill(ZRButtonKind kind, const ZRControlState& state);
bool hasContrastBorder(ZRButtonKind kind);
}  // namespace ZRButtonChrome

// The kit's push button: a label (text, symbol or both) in a capsule.
class ZRButton : public ZRControl {
    Q_OBJECT
public:
    ZRButton(const QString& title, ZRButtonKind kind, ZRButtonSize size, QWidget* parent = nullptr);
    ZRButtonKind kind() const { return kind_; }
    ZRButtonSize size() const { return size_; }
    void setKind(ZRButtonKind kind);
    // A symbol drawn before the title (or alone when the title is empty).
    void setSymbol(const QString& symbol);
    // Where the caller wants another font for the label (e.g. a symbol in the headline font).
    void setLabelStyle(ZRTextStyle style);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void controlStateChanged() override;

private:
    QFont labelFont() const;
    ZRButtonKind kind_;
    ZRButtonSize size_;
    QString symbol_;
    std::optional<ZRTextStyle> labelStyle_;
    ZRAnimatedValue* fill_;
};

// Gives a platform push button the look of a kit button kind and size (reads its current text).
void applyZRStyle(QPushButton* button, ZRButtonKind kind, ZRButtonSize size);

}  // namespace zeto
