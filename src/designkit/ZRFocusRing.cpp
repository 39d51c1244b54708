/*
 * Draws the ring in a widget that is a sibling of its control, so the band can extend past the
 * control's edges. An event filter on the control keeps the ring's geometry, visibility and parent
 * in step, while setShown records whether the ring is wanted and shows it when the control is
 * visible too. Each paint asks the outline callback afresh.
 */
#include "designkit/ZRFocusRing.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace zeto {
namespace {
constexpr int kMargin = 4;  // room for the 3.5-pt band
}

ZRFocusRing::ZRFocusRing(QWidget* control, Outline outline)
    : QWidget(control->parentWidget()), control_(control), outline_(std::move(outline)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    control->installEventFilter(this);
    // The ring lives in the parent but goes with its control.
    connect(control, &QObject::destroyed, this, &QObject::deleteLater);
    hide();
}

void ZRFocusRing::setShown(bool shown) {
    shown_ = shown;
    if (!parentWidget() && control_ && control_->parentWidget())
        setParent(control_->parentWidget());
    if (shown_ && parentWidget() && control_ && control_->isVisible()) {
        place();
        show();
        raise();
    } else {
        hide();
    }
}

void ZRFocusRing::place() {
    if (!control_)
        return;
    setGeometry(control_->geometry().adjusted(-kMargin, -kMargin, kMargin, kMargin));
    update();
}

bool ZRFocusRing::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            place();
            break;
        case QEvent::Hide:
            hide();
            break;
        case QEvent::Show:
            setShown(shown_);
            break;
        case QEvent::ParentChange:
            setParent(control_ ? control_->parentWidget() : nullptr);
            // setParent hides a widget, so a ring still wanted has to be shown again under its new
            // parent.
            setShown(shown_);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void ZRFocusRing::paintEvent(QPaintEvent*) {
    if (!control_ || !outline_)
        return;
    QPainter painter(this);
    auto [shape, rect] = outline_();
    // The ring's origin lies kMargin up and left of the control's, so the control's (0, 0) is
    // drawn at (4, 4).
    zrpaint::focusRing(painter, rect.translated(kMargin, kMargin), shape);
}

}  // namespace zeto
