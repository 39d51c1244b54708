#pragma once
#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace zeto {

// The overlay's content: the sentence boxes, the word box and a second word box (the ghost) that
// fades out while the word fades in. Its rectangles have the origin at the bottom left and y
// upwards, like global screen coordinates. Between words the box glides along a line or
// cross-fades to a distant word.
//
// Two ways of drawing: translucent fills where a compositing manager blends them, or, without
// one, only opaque marks that leave the text under them untouched (a ring around the word and a
// line under each sentence box), with the window shaped to those marks.
class HighlightView : public QWidget {
    Q_OBJECT
public:
    enum class Drawing { translucent, shaped };
    // Milliseconds of a monotonic clock; tests drive their own.
    using Clock = std::function<qint64()>;

    explicit HighlightView(const QSize& size, QWidget* parent = nullptr, Clock clock = {});

    using QWidget::update;
    // Draws the sentence rectangles and moves the word box to `wordRect` (view coordinates, before
    // growing); an empty word rectangle draws no visible box.
    void update(const QList<QRectF>& sentenceRects, const QColor& sentence, const QColor& word,
                const QColor& ring, bool animate, const QRectF& wordRect);
    // Every box gone at once; the next move jumps into place.
    void clearBoxes();

    Drawing drawing() const { return drawing_; }
    void setDrawing(Drawing drawing);

    static bool isNearby(const QRectF& a, const QRectF& b);
    static std::optional<QPainterPath> sentencePath(const QList<QRectF>& rects);
    // min(6, half the width, half the height).
    static qreal sentenceCornerRadius(const QRectF& rect);
    // A box grown by 4 pt left and right and 3 pt at the top and bottom; an empty one unchanged.
    static QRectF grown(const QRectF& rect);

    // What is shown, for the overlay's diagnostics and the tests.
    QRectF wordRect() const { return wordRect_; }
    QRectF wordFrame() const { return word_.frame; }
    // Where the word box is on screen now, mid-animation included.
    QRectF presentedWordFrame() const;
    double wordOpacity() const;
    double ghostOpacity() const;
    QRectF ghostFrame() const { return ghost_.frame; }
    // "glide", "fade" or empty.
    QString runningAnimation() const;
    // The window region the shaped drawing paints (empty while translucent).
    QRegion shapeRegion() const;

    static constexpr int kAnimationMs = 120;
    static constexpr qreal kRingWidth = 1.5;
    // Without a compositor the ring carries the whole mark, so it is heavier.
    static constexpr qreal kShapedRingWidth = 3;
    static constexpr qreal kShapedUnderline = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Layer {
        QRectF frame;
        double opacity = 0;
    };
    enum class Animation { none, glide, fade };

    void glide(const QRectF& to);
    void fade(const QRectF& from, const QRectF& to);
    void jump(const QRectF& to);
    double progress() const;
    void tick();
    void changed();
    // View rectangles (y up) as widget rectangles (y down).
    QRectF toWidget(const QRectF& r) const;
    QRegion shapedMarks() const;
    QRegion ringRegion() const;
    QRegion underlineRegion() const;

    Clock clock_;
    Drawing drawing_ = Drawing::translucent;
    Layer word_, ghost_;
    QRectF wordRect_;
    QList<QRectF> sentenceRects_;
    std::optional<QPainterPath> sentencePath_;
    QColor sentenceColor_, wordColor_, ringColor_;
    Animation animation_ = Animation::none;
    qint64 animationStart_ = 0;
    QRectF glideFrom_;
    QTimer ticker_;
    QRect lastDirty_;
};

}  // namespace zeto
