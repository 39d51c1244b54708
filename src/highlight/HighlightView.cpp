/*
 * Keeps a target state (sentence boxes, word box, ghost, colours) and works out from the clock how
 * much of it shows at the moment of drawing. update() stores the new target and picks a glide, a
 * fade or a jump; the first two start the ticker, whose tick() runs until progress() reaches 1. A
 * change of state ends in changed(), which asks for the repaint and, in the shaped drawing, renews
 * the window mask. Rectangles stay y-up throughout the state and are flipped by toWidget() only
 * for painting, masks and dirty areas.
 */
#include "highlight/HighlightView.h"

#include <QEasingCurve>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace zeto {
namespace {

constexpr qreal kWordCornerRadius = 6;
constexpr int kTickMs = 16;

qreal maxY(const QRectF& r) {
    return r.y() + r.height();
}

QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    const auto mix = [t](qreal x, qreal y) { return x + (y - x) * t; };
    return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()),
                  mix(a.height(), b.height()));
}

// The shaped drawing has nothing to blend with, so the alpha of a translucent highlight colour is
// dropped there.
QColor opaque(QColor c) {
    c.setAlphaF(1.0f);
    return c;
}

}  // namespace

HighlightView::HighlightView(const QSize& size, QWidget* parent, Clock clock)
    : QWidget(parent), clock_(std::move(clock)) {
    if (!clock_) {
        // The timer is shared, so copies of the clock count from the same start and keep it alive.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        clock_ = [timer] { return timer->elapsed(); };
    }
    resize(size);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A movement of 120 ms at this interval gets roughly seven or eight repaints.
    ticker_.setInterval(kTickMs);
    connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
}

// An empty box must stay empty: grown as well, it would turn into a visible box of 8 by 6. A box
// at (10, 10) of 20 by 10 becomes one at (6, 7) of 28 by 16.
QRectF HighlightView::grown(const QRectF& r) {
    if (r.width() <= 0 || r.height() <= 0)
        return r;
    return r.adjusted(-4, -3, 4, 3);
}

qreal HighlightView::sentenceCornerRadius(const QRectF& r) {
    return std::min({qreal(6), r.width() / 2, r.height() / 2});
}

// Near means on the same line and not far along it, measured in heights of the lower box. With two
// boxes 20 high at y 0 and y 8, the overlap of 12 passes the 10 needed, and the centres may be up
// to 160 apart. An empty box is near nothing, because h is then 0.
bool HighlightView::isNearby(const QRectF& a, const QRectF& b) {
    const qreal h = std::min(a.height(), b.height());
    const qreal overlap = std::min(maxY(a), maxY(b)) - std::max(a.y(), b.y());
    return h > 0 && overlap >= 0.5 * h && std::abs(b.center().x() - a.center().x()) <= 8 * h;
}

// No value only for an empty list; a list of nothing but empty boxes gives an empty path.
std::optional<QPainterPath> HighlightView::sentencePath(const QList<QRectF>& rects) {
    if (rects.isEmpty())
        return std::nullopt;
    QPainterPath path;
    for (const QRectF& r : rects) {
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        const qreal radius = sentenceCornerRadius(r);
        path.addRoundedRect(r, radius, radius);
    }
    return path;
}

void HighlightView::update(const QList<QRectF>& sentenceRects, const QColor& sentence,
                           const QColor& word, const QColor& ring, bool animate,
                           const QRectF& wordRect) {
    const QRectF next = grown(wordRect);
    // Read before wordRect_ is overwritten. Both are grown rectangles, so isNearby() compares like
    // with like.
    const QRectF old = wordRect_;
    wordRect_ = next;
    sentenceColor_ = sentence;
    wordColor_ = word;
    ringColor_ = ring;
    sentenceRects_.clear();
    for (const QRectF& r : sentenceRects) sentenceRects_.append(grown(r));
    sentencePath_ = sentencePath(sentenceRects_);

    // The opacity is 0 at first and after clearBoxes(), which makes the next word jump instead of
    // starting from a stale place.
    const bool showing = word_.opacity > 0;
    const bool oldEmpty = old.width() <= 0 || old.height() <= 0;
    // Fading needs blending: drawn shaped, a far word jumps instead.
    if (showing && !oldEmpty && animate) {
        // An empty new word counts as far away, so in the translucent drawing the old box fades
        // out rather than vanishing.
        if (isNearby(old, next))
            glide(next);
        else if (drawing_ == Drawing::translucent)
            fade(old, next);
        else
            jump(next);
    } else {
        jump(next);
    }
    changed();
}

void HighlightView::glide(const QRectF& to) {
    // Must come before word_ and animation_ change, since presentedWordFrame() reads both. A glide
    // that interrupts another thus goes on from where the box is seen now.
    glideFrom_ = presentedWordFrame();
    word_ = {to, 1};
    ghost_.opacity = 0;
    animation_ = Animation::glide;
    animationStart_ = clock_();
    ticker_.start();
}

void HighlightView::fade(const QRectF& from, const QRectF& to) {
    // The stored 0 is the ghost's opacity once the fade is over; while it runs, ghostOpacity()
    // derives the value from the progress.
    ghost_ = {from, 0};
    word_ = {to, 1};
    animation_ = Animation::fade;
    animationStart_ = clock_();
    ticker_.start();
}

void HighlightView::jump(const QRectF& to) {
    animation_ = Animation::none;
    ticker_.stop();
    word_ = {to, 1};
    ghost_.opacity = 0;
}

void HighlightView::clearBoxes() {
    wordRect_ = QRectF();
    animation_ = Animation::none;
    ticker_.stop();
    // Only the opacity goes; the frame stays, so changed() still repaints the place where the box
    // was.
    word_.opacity = 0;
    ghost_.opacity = 0;
    sentenceRects_.clear();
    sentencePath_.reset();
    changed();
}

void HighlightView::setDrawing(Drawing drawing) {
    if (drawing == drawing_)
        return;
    drawing_ = drawing;
    // A mask left over from the shaped drawing would cut the translucent fills down to the old
    // marks.
    if (drawing_ == Drawing::translucent)
        clearMask();
    changed();
    QWidget::update();
}

// Linear from 0 to 1, and 1 when nothing runs: 30 ms into an animation it is 0.25.
double HighlightView::progress() const {
    if (animation_ == Animation::none)
        return 1;
    return std::clamp(double(clock_() - animationStart_) / kAnimationMs, 0.0, 1.0);
}

QRectF HighlightView::presentedWordFrame() const {
    if (animation_ != Animation::glide)
        return word_.frame;
    static const QEasingCurve easeOut(QEasingCurve::OutCubic);
    // Fast at first, then slowing: at a quarter of the time the box has covered about 58% of the
    // way (1 - 0.75³).
    return lerp(glideFrom_, word_.frame, easeOut.valueForProgress(progress()));
}

double HighlightView::wordOpacity() const {
    return animation_ == Animation::fade ? progress() * word_.opacity : word_.opacity;
}

double HighlightView::ghostOpacity() const {
    // The counterpart of wordOpacity(): at 30 ms the ghost is at 0.75 and the word at 0.25.
    return animation_ == Animation::fade ? 1 - progress() : ghost_.opacity;
}

QString HighlightView::runningAnimation() const {
    if (progress() >= 1)
        return {};
    return animation_ == Animation::glide  ? QStringLiteral("glide")
           : animation_ == Animation::fade ? QStringLiteral("fade")
                                           : QString();
}

void HighlightView::tick() {
    if (progress() >= 1) {
        // Reset before changed(), so the last repaint shows the exact target and no ghost.
        animation_ = Animation::none;
        ticker_.stop();
    }
    changed();
}

// In a view 100 high, a box at y 10 with a height of 20 gets its top at 70. The flip depends on
// the current height.
QRectF HighlightView::toWidget(const QRectF& r) const {
    return QRectF(r.x(), height() - r.y() - r.height(), r.width(), r.height());
}

// Four strips along the inner edges, with the middle left out so the text shows through. Each is
// rounded outwards to whole pixels, as a region holds only those.
QRegion HighlightView::ringRegion() const {
    QRegion region;
    const qreal t = kShapedRingWidth;
    const QRectF w = toWidget(presentedWordFrame());
    if (wordOpacity() > 0 && w.width() > 0 && w.height() > 0) {
        region += QRectF(w.left(), w.top(), w.width(), t).toAlignedRect();
        region += QRectF(w.left(), w.bottom() - t, w.width(), t).toAlignedRect();
        region += QRectF(w.left(), w.top(), t, w.height()).toAlignedRect();
        region += QRectF(w.right() - t, w.top(), t, w.height()).toAlignedRect();
    }
    return region;
}

QRegion HighlightView::underlineRegion() const {
    QRegion region;
    for (const QRectF& s : sentenceRects_) {
        const QRectF r = toWidget(s);
        if (r.width() > 0 && r.height() > 0)
            region += QRectF(r.left(), r.bottom() - kShapedUnderline, r.width(), kShapedUnderline)
                          .toAlignedRect();
    }
    return region;
}

QRegion HighlightView::shapedMarks() const {
    return ringRegion() + underlineRegion();
}

QRegion HighlightView::shapeRegion() const {
    return drawing_ == Drawing::shaped ? shapedMarks() : QRegion();
}

void HighlightView::changed() {
    QRectF extent = toWidget(presentedWordFrame()).united(toWidget(ghost_.frame));
    for (const QRectF& s : sentenceRects_) extent = extent.united(toWidget(s));
    const QRect dirty = extent.adjusted(-4, -4, 4, 4).toAlignedRect();
    // The previous area is repainted too; otherwise a box that moved on would leave its old
    // picture behind.
    QWidget::update(QRegion(dirty) + lastDirty_);
    lastDirty_ = dirty;
    if (drawing_ == Drawing::shaped) {
        const QRegion marks = shapedMarks();
        // An empty mask would show the whole window; a shape outside it shows nothing.
        setMask(marks.isEmpty() ? QRegion(-2, -2, 1, 1) : marks);
    }
}

void HighlightView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setClipRegion(event->region());
    if (drawing_ == Drawing::shaped) {
        for (const QRect& r : underlineRegion()) p.fillRect(r, opaque(sentenceColor_));
        const QColor ring = opaque(ringColor_.isValid() ? ringColor_ : wordColor_);
        for (const QRect& r : ringRegion()) p.fillRect(r, ring);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    if (sentencePath_) {
        // Built anew from flipped boxes, because sentencePath_ is y-up; here it only tells whether
        // there are sentence boxes.
        QPainterPath path;
        for (const QRectF& s : sentenceRects_) {
            if (s.width() <= 0 || s.height() <= 0)
                continue;
            const qreal radius = sentenceCornerRadius(s);
            path.addRoundedRect(toWidget(s), radius, radius);
        }
        p.fillPath(path, sentenceColor_);
    }
    const auto box = [&](const QRectF& frame, double opacity) {
        if (opacity <= 0 || frame.width() <= 0 || frame.height() <= 0)
            return;
        p.setOpacity(opacity);
        const QRectF r = toWidget(frame);
        QPainterPath path;
        path.addRoundedRect(r, kWordCornerRadius, kWordCornerRadius);
        p.fillPath(path, wordColor_);
        if (ringColor_.isValid()) {
            // A layer's border lies inside its bounds.
            const qreal half = kRingWidth / 2;
            // The pen is centred on its path: moved in by 0.75 with a radius of 5.25, its outer
            // edge meets the edge of the fill.
            QPainterPath ring;
            ring.addRoundedRect(r.adjusted(half, half, -half, -half), kWordCornerRadius - half,
                                kWordCornerRadius - half);
            p.strokePath(ring, QPen(ringColor_, kRingWidth));
        }
        p.setOpacity(1);
    };
    // The ghost goes first, so the arriving word lies on top where they overlap.
    box(ghost_.frame, ghostOpacity());
    box(presentedWordFrame(), wordOpacity());
}

}  // namespace zeto
