#pragma once
#include <QAbstractButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

#include "windows/WindowDrag.h"

namespace zeto {

class ZRAnimatedValue;
class ZRFocusRing;

// The look shared by every pill button and chip.
struct PlayerButtonStyle {
    enum class Kind { icon, play, chip };
    Kind kind = Kind::icon;
    bool isLit = false;

    // The label's colour: on-accent for play, link for a lit chip, else the primary colour.
    QColor foreground() const;
    // The capsule's fill for the button's state; a disabled button never lights on hover.
    QColor fill(bool isPressed, bool isHovered, bool isEnabled) const;
};

// One pill button: a capsule (a circle for the square icons) that is also its hit shape, a
// press shrink, 35 % opacity when disabled and the kit's focus ring. Draws a symbol or a text
// label, or hosts child widgets as its label.
class PlayerButton : public QAbstractButton {
    Q_OBJECT
public:
    PlayerButton(PlayerButtonStyle::Kind kind, QWidget* parent = nullptr);

    PlayerButtonStyle style() const { return style_; }
    void setLit(bool lit);
    bool isHovered() const { return hovered_; }
    void setSymbol(const QString& name, int pixelSize, QFont::Weight weight, qreal shiftX = 0);
    void setLabelText(const QString& text, const QFont& font, qreal padding);
    // The fill the button's state asks for (the state table); the drawn fill moves to it.
    QColor currentFill() const;
    // The shrink the state asks for while pressed.
    qreal pressScale() const;
    // What is drawn now, on the way to the state's fill, label colour and shrink: press and hover
    // move along the quick curve, lighting along the standard one.
    QColor drawnFill() const;
    QColor drawnForeground() const;
    qreal drawnScale() const;
    bool isAnimating() const;
    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateMotion();

    PlayerButtonStyle style_;
    bool hovered_ = false;
    ZRAnimatedValue* pressed_;
    ZRAnimatedValue* hover_;
    ZRAnimatedValue* lit_;
    QString symbol_;
    int symbolSize_ = 12;
    qreal shiftX_ = 0;
    QFont font_;
    ZRFocusRing* ring_ = nullptr;
};

// The thin line under the controls: heard fraction, or the preparing sweep.
class PlayerProgressLine : public QWidget {
    Q_OBJECT
public:
    explicit PlayerProgressLine(QWidget* parent = nullptr);
    void setState(std::optional<double> progress, bool isPreparing, qreal height);
    std::optional<double> progress() const { return progress_; }
    bool isPreparing() const { return isPreparing_; }
    // "40%", "Preparing…" or empty.
    QString accessibilityValue() const;
    // The filled width for a width W (the fill never shrinks below a dot).
    qreal fillWidth(qreal width) const;
    // The width drawn now, moving to `fillWidth` along the standard curve (at once under reduced
    // motion).
    qreal drawnFillWidth(qreal width) const;
    bool isFillMoving() const;
    // The sweep segment's x for the moment t (seconds).
    static qreal sweepX(double t, qreal width);
    bool isSweeping() const { return sweep_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSweep();
    std::optional<double> progress_;
    bool isPreparing_ = false;
    qreal height_ = 4;
    QTimer sweep_;
    ZRAnimatedValue* fill_;
};

// Where a press on the pill outside its controls lands: it moves the panel with the pointer
// and reports the end of the drag once, on release.
class PlayerDragView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerDragView(QWidget* parent = nullptr);
    std::function<void()> onDragEnded;
    bool mouseDownCanMoveWindow() const { return true; }
    bool acceptsFirstMouse() const { return true; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    WindowDrag drag_;
};

}  // namespace zeto
