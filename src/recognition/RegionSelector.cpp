/*
 * Lets the user drag out a rectangle on one screen. RegionSelector opens a RegionSelectionView
 * over that screen, and the view turns mouse and key events into a rectangle or nothing, which it
 * reports through onComplete. The selector moves the result into global coordinates and passes it
 * to the completion by way of finish(), which also releases the input grabs and closes the view.
 * Painting, the window mask and the size label all follow from the view's current rectangle; while
 * that is empty the hint panel is shown instead.
 */
#include "recognition/RegionSelector.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWindow>
#include <cmath>

#include "designkit/ZRColor.h"
#include "foundation/Localization.h"
#include "platform/announce/Announcer.h"
#include "platform/x11/CompositorWatch.h"

namespace zeto {
namespace {

// Sizes are in pixels, so the text does not change with the font DPI setting; fractions are cut
// off.
QFont kitFont(double pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    font.setPixelSize(int(pixelSize));
    font.setWeight(weight);
    return font;
}

QFont titleFont() {
    return kitFont(20, QFont::Medium);
}
QFont actionFont() {
    return kitFont(15, QFont::DemiBold);
}
QFont sizeFont() {
    return kitFont(12, QFont::Normal);
}

QSizeF textSize(const QFont& font, const QString& text) {
    const QFontMetricsF m(font);
    return QSizeF(m.horizontalAdvance(text), m.height());
}

QString hintTitle() {
    return localizedString(QStringLiteral("Drag to choose the area to read"));
}
QString hintCancel() {
    return localizedString(QStringLiteral("Cancel"));
}
const QString kKeycap = QStringLiteral("esc");

// Resolved for the light variant whatever the theme, so the dimming does not change with it.
QColor dimming() {
    QColor c = zrcolor::resolved(systemColor(SystemColor::label), ZRColorVariant::light);
    c.setAlphaF(0.34f);
    return c;
}

}  // namespace

RegionSelectionView::RegionSelectionView(bool translucent, QWidget* parent)
    : QWidget(parent), translucent_(translucent) {
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    if (translucent_)
        setAttribute(Qt::WA_TranslucentBackground);
}

bool RegionSelectionView::rightToLeft() const {
    return Localization::shared().language == AppLanguage::hebrew;
}

// With a title 300 wide, a 44 keycap and a cancel text of 50, the content is 300 + 33 + 44 + 8 +
// 50 = 435 and the panel 467. From the panel's left edge the title starts at 16, the divider at
// 332, the keycap at 349 and the cancel text at 401, which leaves 16 at the end. Right to left,
// the same gaps are counted from the right edge. A changed gap has to be changed in contentW and
// in both branches.
RegionSelectionView::HintLayout RegionSelectionView::hintLayout() const {
    const QSizeF t = textSize(titleFont(), hintTitle());
    const QSizeF c = textSize(actionFont(), hintCancel());
    const QSizeF k = textSize(actionFont(), kKeycap);
    const double keyW = std::max(std::ceil(k.width()) + 24, 44.0);
    const double keyH = std::ceil(k.height()) + 8;
    const double contentW = std::ceil(t.width()) + 16 + 1 + 16 + keyW + 8 + std::ceil(c.width());
    const double contentH = std::max(std::ceil(t.height()), keyH);
    const QRectF bounds = rect();
    HintLayout l;
    l.panel = QRectF(bounds.center().x() - contentW / 2 - 16,
                     bounds.center().y() - contentH / 2 - 12, contentW + 32, contentH + 24);
    const double m = l.panel.center().y();
    const double titleW = std::ceil(t.width());
    if (!rightToLeft()) {
        l.title = QRectF(l.panel.left() + 16, m - t.height() / 2, titleW, t.height());
        l.divider = QRectF(l.title.left() + titleW + 16, m - keyH / 2, 1, keyH);
        l.keycap = QRectF(l.divider.right() + 16, m - keyH / 2, keyW, keyH);
        l.cancel = QRectF(l.keycap.right() + 8, m - c.height() / 2, c.width(), c.height());
    } else {
        l.title = QRectF(l.panel.right() - 16 - titleW, m - t.height() / 2, titleW, t.height());
        l.divider = QRectF(l.title.left() - 16 - 1, m - keyH / 2, 1, keyH);
        l.keycap = QRectF(l.divider.left() - 16 - keyW, m - keyH / 2, keyW, keyH);
        l.cancel =
            QRectF(l.keycap.left() - 8 - c.width(), m - c.height() / 2, c.width(), c.height());
    }
    return l;
}

// Shows device pixels, not widget units: a width of 200.5 at a scale of 2 reads 401.
QString RegionSelectionView::sizeLabelText() const {
    const double scale = window() ? devicePixelRatioF() : 2.0;
    return QString::asprintf("%.0f", current_.width() * scale) + QStringLiteral(u" × ") +
           QString::asprintf("%.0f", current_.height() * scale);
}

// Lines up with the selection's right edge, or its left edge in a right-to-left language, and is
// then kept 8 from the sides.
QRectF RegionSelectionView::sizeLabelRect() const {
    const QSizeF text = textSize(sizeFont(), sizeLabelText());
    const double w = std::ceil(text.width()) + 24, h = std::ceil(text.height()) + 8;
    double x = rightToLeft() ? current_.left() : current_.right() - w;
    // Below the selection, unless that leaves the screen; then above it.
    double y = current_.bottom() + 8;
    // In a view 1080 high, a selection ending at 1050 puts a label 24 high at 1058 to 1082, past
    // the limit of 1072, so it goes above.
    if (y + h > height() - 8)
        y = current_.top() - 8 - h;
    x = std::max(x, 8.0);
    x = std::min(x, width() - 8 - w);
    return QRectF(x, y, w, h);
}

void RegionSelectionView::mousePressEvent(QMouseEvent* event) {
    start_ = event->position();
    // Clears the last drag, so that a click without movement ends with an empty rectangle and
    // reports nothing.
    current_ = QRectF();
    updateShape();
    update();
    if (onDragStart)
        onDragStart();
}

void RegionSelectionView::mouseMoveEvent(QMouseEvent* event) {
    if (!start_)
        return;
    const QPointF at = event->position();
    // Sorts the corners, so dragging up or left works too: from (300, 200) to (100, 250) gives x
    // 100 to 300 and y 200 to 250.
    current_ = QRectF(QPointF(std::min(at.x(), start_->x()), std::min(at.y(), start_->y())),
                      QPointF(std::max(at.x(), start_->x()), std::max(at.y(), start_->y())));
    updateShape();
    update();
}

void RegionSelectionView::mouseReleaseEvent(QMouseEvent*) {
    if (!start_)
        return;
    start_.reset();
    // Both sides must reach the minimum: 200 by 3 counts as no selection. In a view 1000 high, a
    // rectangle from y 100 to 300 is reported with y 700.
    if (current_.width() >= smallestSelection && current_.height() >= smallestSelection)
        complete(screen::flipped(current_, height()));  // as measured from the bottom left
    else
        complete(std::nullopt);
}

void RegionSelectionView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        complete(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

void RegionSelectionView::complete(std::optional<QRectF> rect) {
    if (onComplete)
        onComplete(rect);
}

void RegionSelectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateShape();
}

// Without a compositing manager nothing can be translucent: the window shows only its marks and
// the rest of the screen stays visible through it.
void RegionSelectionView::updateShape() {
    // A translucent view needs no mask, and a view embedded in another widget is left alone.
    if (translucent_ || !isWindow())
        return;
    const auto rounded = [](const QRectF& r, double radius) {
        QPainterPath path;
        path.addRoundedRect(r, radius, radius);
        return QRegion(path.toFillPolygon().toPolygon());
    };
    QRegion shape;
    // A rectangle without width or height is empty, so the hint stays during a perfectly straight
    // drag, just as in paintEvent().
    if (current_.isEmpty()) {
        shape = rounded(hintLayout().panel.adjusted(-1, -1, 1, 1), 12);
    } else {
        // Leaves a frame from 3 outside the selection to 1 inside, with a hole in the middle: a
        // selection from 100 to 200 keeps 97 to 101 and 199 to 203. Both outlines drawn in
        // paintEvent() must fit in it, or they are cut off.
        const QRect outer = current_.adjusted(-3, -3, 3, 3).toAlignedRect();
        shape = QRegion(outer).subtracted(QRegion(current_.adjusted(1, 1, -1, -1).toAlignedRect()));
        const QRectF label = sizeLabelRect().adjusted(-1, -1, 1, 1);
        shape += rounded(label, label.height() / 2);
    }
    setMask(shape);
}

// Leaves the painter with a separator pen and no brush, so callers set their own before drawing
// on.
void RegionSelectionView::drawPill(QPainter& p, const QRectF& r, double radius) const {
    // A soft raised shadow under the surface, then the surface and its hairline.
    for (int i = 4; i >= 1; --i) {
        QColor shadow(0, 0, 0);
        // The layers go from large and faint to small and darker: the first reaches 8 beyond the
        // surface at an alpha of about 0.04, the last 2 at about 0.15. All are moved down by 8.
        shadow.setAlphaF(0.22f / 6 * float(5 - i));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawRoundedRect(r.adjusted(-i * 2, -i * 2 + 8, i * 2, i * 2 + 8), radius + i * 2,
                          radius + i * 2);
    }
    p.setBrush(zrcolor::color(ZRColor::surface));
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(zrcolor::color(ZRColor::separator), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);
}

void RegionSelectionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    dim.addRect(rect());
    if (!current_.isEmpty()) {
        dim.addRect(current_);
        // With odd-even filling the inner rectangle cancels the outer one, which leaves the
        // selection undimmed.
        dim.setFillRule(Qt::OddEvenFill);
    }
    p.fillPath(dim, dimming());

    const Qt::LayoutDirection direction = rightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    if (!current_.isEmpty()) {
        QColor outer = zrcolor::color(ZRColor::onAccent);
        outer.setAlphaF(0.85f);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(outer, 1));
        p.drawRect(current_.adjusted(-1.5, -1.5, 1.5, 1.5));
        p.setPen(QPen(zrcolor::color(ZRColor::accent), 2));
        p.drawRect(current_.adjusted(-0.25, -0.25, 0.25, 0.25));
        const QRectF label = sizeLabelRect();
        drawPill(p, label, label.height() / 2);
        p.setFont(sizeFont());
        p.setPen(zrcolor::color(ZRColor::ink));
        // Fixed, so that width stays before height in a right-to-left language as well.
        p.setLayoutDirection(Qt::LeftToRight);
        p.drawText(label.adjusted(12, 4, -12, -4), Qt::AlignLeft | Qt::AlignVCenter,
                   sizeLabelText());
        return;
    }
    const HintLayout l = hintLayout();
    drawPill(p, l.panel, 11);
    p.setLayoutDirection(direction);
    p.setFont(titleFont());
    p.setPen(zrcolor::color(ZRColor::ink));
    p.drawText(l.title, Qt::AlignCenter, hintTitle());
    p.fillRect(l.divider, zrcolor::color(ZRColor::separator));
    // The keycap: a lip under the key, the key, its outline.
    p.setPen(Qt::NoPen);
    p.setBrush(zrcolor::color(ZRColor::separator));
    p.drawRoundedRect(l.keycap.translated(0, 1), 6, 6);
    p.setBrush(zrcolor::color(ZRColor::surface));
    p.drawRoundedRect(l.keycap, 6, 6);
    p.setPen(QPen(zrcolor::color(ZRColor::separator), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(l.keycap, 6, 6);
    p.setFont(actionFont());
    p.setPen(zrcolor::color(ZRColor::ink));
    p.setLayoutDirection(Qt::LeftToRight);
    p.drawText(l.keycap, Qt::AlignCenter, kKeycap);
    p.setLayoutDirection(direction);
    p.setPen(zrcolor::color(ZRColor::inkSecondary));
    p.drawText(l.cancel, Qt::AlignCenter, hintCancel());
}

RegionSelector::RegionSelector() = default;

RegionSelector::~RegionSelector() {
    // The completion is dropped unheard.
    completion_ = nullptr;
    // Deleted directly, not through finish(), which would call the completion.
    delete window_.data();
}

void RegionSelector::setAnnouncer(std::unique_ptr<announce::Announcer> announcer) {
    announcer_ = std::move(announcer);
}

void RegionSelector::select(const screen::Screen& screen, const screen::ScreenLayout& layout,
                            Completion completion) {
    // Ends a selection still open, whose completion hears nothing, before the new one is stored in
    // its place.
    finish(std::nullopt);
    completion_ = std::move(completion);

    // Asked once per selection: the view stays translucent or masked until it closes, even if
    // compositing changes meanwhile.
    auto* view = new RegionSelectionView(x11::makeDesktopCompositorWatch()->isCompositing());
    // Bypassing the window manager lets the view cover panels too, but the manager then gives it
    // no keyboard focus, hence the grab below.
    view->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::X11BypassWindowManagerHint);
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setGeometry(layout.toDesktop(screen.frame).toAlignedRect());
    const QRectF frame = screen.frame;
    view->onComplete = [this, view, frame](std::optional<QRectF> r) {
        // Ignores a view that is no longer the current one, for instance when Escape arrives after
        // the drag has already ended it.
        if (window_ != view)
            return;
        // The view's rectangle already has its origin at the bottom left, so adding the screen's
        // origin is enough.
        if (r)
            finish(QRectF(frame.x() + r->x(), frame.y() + r->y(), r->width(), r->height()));
        else
            finish(std::nullopt);
    };
    view->onDragStart = [this, view] {
        if (window_ == view && onDragStart)
            onDragStart();
    };
    window_ = view;
    view->show();
    view->raise();
    view->activateWindow();
    view->setFocus();
    // The pointer and keyboard are taken once the window is on screen, so that a drag anywhere
    // (also through a shaped window) and Escape reach it.
    auto* retry = new QTimer(view);
    retry->setInterval(20);
    // Tries every 20 ms and gives up at the 101st failure, after about two seconds; the view then
    // stays open without the full grab. The visibility test also keeps a closed view that is
    // waiting for deletion from grabbing again. The timer is the view's child and goes with it.
    QObject::connect(retry, &QTimer::timeout, view, [view, retry, attempts = 0]() mutable {
        QWindow* handle = view->windowHandle();
        const bool taken = handle && view->isVisible() && handle->setMouseGrabEnabled(true) &&
                           handle->setKeyboardGrabEnabled(true);
        if (taken || ++attempts > 100) {
            retry->stop();
            view->setProperty("inputTaken", taken);
        }
    });
    retry->start();

    if (!announcer_)
        announcer_ = announce::makeAccessibilityAnnouncer();
    announcer_->announce(
        localizedString(QStringLiteral("Drag to choose the area to read. Press Esc to cancel.")),
        announce::Priority::high);
}

// Ends the selection with the given result; without an open one it does nothing.
void RegionSelector::finish(std::optional<QRectF> result) {
    if (QWidget* w = window_.data()) {
        // Cleared before closing, so that late callbacks from this view are ignored. close() only
        // schedules the deletion, which matters because this often runs inside the view's own
        // event handler.
        window_ = nullptr;
        if (QWindow* handle = w->windowHandle()) {
            // Given back before the completion runs, so that whatever it opens can receive input.
            handle->setMouseGrabEnabled(false);
            handle->setKeyboardGrabEnabled(false);
        }
        w->close();
    }
    // Moved out before the call: the completion may start another selection, whose own completion
    // must not be overwritten or called here.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion)
        completion(result);
}

}  // namespace zeto
