/*
 * Paints the player's rounded body and lets it drag the window or report a pinch.
 * PanelBackgroundView shows a PanelSurface in its layout, and contentHost_ sits inside that
 * surface and moves to the new one when the choice between opaque and translucent changes.
 * Fixed-size layouts carry the content's size outward through the surface. Mouse and pinch events
 * go to the trackers, and the results leave through onDragFinished and onMagnify.
 */
#include "player/PanelBackgroundView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"

namespace zeto {

namespace {

void pinToEdges(QWidget* child, QWidget* parent) {
    auto* box = qobject_cast<QVBoxLayout*>(parent->layout());
    if (!box) {
        box = new QVBoxLayout(parent);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
    }
    box->addWidget(child);
}

}  // namespace

PanelSurface::PanelSurface(bool translucent, QWidget* parent)
    : QWidget(parent), translucent_(translucent) {}

void PanelSurface::setCornerRadius(qreal radius) {
    radius_ = radius;
    update();
}

void PanelSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Read at each paint, so the colour follows a change between light and dark.
    QColor fill = systemColor(SystemColor::windowBackground).current();
    if (translucent_)
        fill.setAlphaF(0.86f);
    zrpaint::fill(painter, QRectF(rect()), ZRShape::rounded(radius_), fill);
}

PanelBackgroundView::PanelBackgroundView(qreal cornerRadius, QWidget* parent)
    : QWidget(parent),
      contentHost_(new QWidget),
      cornerRadius_(cornerRadius),
      appliedRadius_(cornerRadius) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setSizeConstraint(QLayout::SetFixedSize);
    rebuildSurface();
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this, [this] {
        // Other appearance changes keep the surface, since paintEvent reads the colour afresh.
        if (opaque_ != (ZRAppearance::shared().reduceTransparency() || isRenderingGallery()))
            rebuildSurface();
    });
}

// The content must survive the swap: pinToEdges puts contentHost_ in the new surface's layout,
// which also makes it that surface's child. Were the old surface deleted before that, the content
// would be destroyed with it.
void PanelBackgroundView::rebuildSurface() {
    QWidget* old = surface_;
    if (old) {
        layout()->removeWidget(old);
        old->layout()->removeWidget(contentHost_);
    }
    opaque_ = ZRAppearance::shared().reduceTransparency() || isRenderingGallery();
    if (opaque_)
        surface_ = new OpaquePanelSurface(this);
    else
        surface_ = new MaterialPanelSurface(this);
    pinToEdges(contentHost_, surface_);
    surface_->layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->addWidget(surface_);
    if (old) {
        old->hide();
        old->deleteLater();
    }
    applyCornerRadius(cornerRadius_);
    surface_->show();
    updateGeometry();
}

void PanelBackgroundView::applyCornerRadius(qreal radius) {
    appliedRadius_ = radius;
    if (auto* surface = qobject_cast<PanelSurface*>(surface_))
        surface->setCornerRadius(radius);
}

QSize PanelBackgroundView::sizeHint() const {
    const QSize content = contentHost_->sizeHint();
    // A host with nothing laid out in it gives no positive size, so the widget's default hint
    // stands in.
    if (content.width() > 0 && content.height() > 0)
        return content;
    return QWidget::sizeHint();
}

bool PanelBackgroundView::event(QEvent* event) {
    // A pinch that the tracker handles ends here; without onMagnify the event takes the ordinary
    // route.
    if (onMagnify && pinch_.handle(event, onMagnify))
        return true;
    return QWidget::event(event);
}

void PanelBackgroundView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        drag_.press(this, event->globalPosition().toPoint());
}

void PanelBackgroundView::mouseMoveEvent(QMouseEvent* event) {
    drag_.move(event->globalPosition().toPoint());
}

void PanelBackgroundView::mouseReleaseEvent(QMouseEvent* event) {
    // The tracker decides whether this release ended a drag, so a release it turns down reports
    // nothing.
    if (drag_.release() && onDragFinished)
        onDragFinished();
}

}  // namespace zeto
