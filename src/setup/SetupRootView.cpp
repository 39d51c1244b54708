/*
 * Stacks the top bar, the current page and the footer, and swaps the last two when the navigator
 * changes page. showPage() builds the new page and sends the old one off, then refreshChrome()
 * leads to relayoutContent(), which measures the content area and picks its host, and
 * scheduleReport() passes the total height back to the navigator. A later layout request enters
 * this chain at relayoutContent(). The one content area moves between a plain host and the scroll
 * area, and where it sits is the only record of whether the page scrolls.
 */
#include "setup/SetupRootView.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <utility>

#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRRetire.h"
#include "setup/SetupFooter.h"
#include "setup/SetupNavigator.h"
#include "setup/SetupTopBar.h"

namespace zeto {
namespace {

constexpr int kAreaTop = 24;
constexpr int kAreaBottom = 32;

}  // namespace

SetupRootView::SetupRootView(SetupNavigator* navigator, QWidget* parent)
    : QWidget(parent), navigator_(navigator) {
    setFixedWidth(kWidth);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Stops the layout from setting size limits on this widget; the height wanted goes out through
    // onContentHeight() instead.
    column_->setSizeConstraint(QLayout::SetNoConstraint);

    topBar_ = new SetupTopBar;
    auto* topHost = new QWidget;
    auto* topInsets = new QVBoxLayout(topHost);
    topInsets->setContentsMargins(32, 28, 32, 0);
    topInsets->addWidget(topBar_);
    column_->addWidget(topHost);

    area_ = new QWidget;
    auto* areaLayout = new QVBoxLayout(area_);
    // The side insets come to (760 - 696) / 2 = 32, in line with the top bar's.
    areaLayout->setContentsMargins((kWidth - kPageWidth) / 2, kAreaTop, (kWidth - kPageWidth) / 2,
                                   kAreaBottom);
    areaLayout->setSpacing(0);
    areaHost_ = new QWidget;
    auto* hostLayout = new QVBoxLayout(areaHost_);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(area_);
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->hide();
    column_->addWidget(areaHost_);
    column_->addWidget(scroll_);
    column_->addStretch(1);

    connect(navigator_, &SetupNavigator::pageChanged, this, &SetupRootView::showPage);
    connect(navigator_, &SetupNavigator::chromeChanged, this, &SetupRootView::refreshChrome);
    // The signals cover later changes only, so the first page is shown by hand.
    showPage();
}

bool SetupRootView::isScrolling() const {
    return scroll_->widget() == area_;
}

bool SetupRootView::isAnimating() const {
    // The animation deletes itself when it stops and the QPointer then reads null, so the pointer
    // is tested before the state.
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

int SetupRootView::naturalHeight() const {
    // The top bar's parent is asked, not the bar, so that the inset of 28 above it counts. A
    // scrolling page counts with the height allowed to it, not with its full height.
    int height = topBar_->parentWidget()->sizeHint().height();
    height += isScrolling() ? int(navigator_->maxScreenHeight()) : screenHeight_;
    if (footer_)
        height += footer_->sizeHint().height();
    return height;
}

void SetupRootView::showPage() {
    QWidget* outgoing = page_;
    // The footer's own button may have asked for this page.
    retireWidget(std::exchange(footer_, nullptr));
    SetupStepModel* model = navigator_->model();
    auto* areaLayout = static_cast<QVBoxLayout*>(area_->layout());
    if (model) {
        QWidget* page = model->makeView();
        page->setFixedWidth(kPageWidth);
        // The new page takes the first place while the old one is still in the layout; the old one
        // is taken out below, before anything is measured.
        areaLayout->insertWidget(0, page, 0, Qt::AlignTop | Qt::AlignLeading);
        page_ = page;
        footer_ = new SetupFooter(model, navigator_);
        column_->addWidget(footer_);
        // Space or Return on a new page goes on; the dismiss button comes first in the row.
        if (footer_->primaryButton()->isEnabled())
            footer_->primaryButton()->setFocus(Qt::OtherFocusReason);
    } else {
        page_ = nullptr;
    }
    const SetupNavigator::Transition transition = navigator_->lastTransition();
    if (outgoing) {
        // Leaving the layout does not move the old page, so animateIn() can still read its
        // geometry.
        areaLayout->removeWidget(outgoing);
        if (transition.animated && page_ && isVisible())
            animateIn(outgoing);
        else
            retireWidget(outgoing);
    }
    refreshChrome();
}

void SetupRootView::animateIn(QWidget* outgoing) {
    // The old page leaves as a picture, so its model may go at once.
    auto* picture = new QLabel(area_);
    // The picture has to be taken before the page is retired, and it covers the same rectangle.
    picture->setPixmap(outgoing->grab());
    picture->setGeometry(outgoing->geometry());
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    retireWidget(outgoing);
    picture->show();
    const SetupNavigator::Transition transition = navigator_->lastTransition();
    QWidget* incoming = page_;
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(transition.durationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(transition.fades ? QEasingCurve::Linear : QEasingCurve::InOutQuad);
    // The incoming page may be replaced before the animation ends, so each use checks that it
    // still exists. Its opacity effect belongs to it and goes with it.
    QPointer<QWidget> in(incoming);
    if (transition.fades) {
        auto* inEffect = new QGraphicsOpacityEffect(incoming);
        incoming->setGraphicsEffect(inEffect);
        auto* outEffect = new QGraphicsOpacityEffect(picture);
        picture->setGraphicsEffect(outEffect);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [inEffect, outEffect, in](const QVariant& v) {
                    if (in)
                        inEffect->setOpacity(v.toDouble());
                    outEffect->setOpacity(1 - v.toDouble());
                });
    } else {
        // Forward pages come in from the trailing edge, mirrored right to left.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // With 1 the old page leaves to the left, with -1 to the right. Going forward left to
        // right gives 1, and going back right to left gives -1 * -1 = 1 too. In an area 760 wide,
        // a quarter of the way shifts the picture by 190.
        const int sign = (navigator_->movingForward() ? 1 : -1) * (rtl ? -1 : 1);
        const int distance = area_->width();
        const QPoint pictureStart = picture->pos();
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this, picture, in, sign, distance, pictureStart](const QVariant& v) {
                    const int shift = int(distance * v.toDouble());
                    picture->move(pictureStart.x() - sign * shift, pictureStart.y());
                    if (in && in->parentWidget() == area_) {
                        area_->layout()->activate();
                        in->move(in->geometry().x() + sign * (distance - shift), in->y());
                    }
                });
    }
    connect(animation, &QVariantAnimation::finished, this, [this, picture, in] {
        picture->deleteLater();
        if (in) {
            in->setGraphicsEffect(nullptr);
            // Invalidating first makes activate() lay the page out again, which clears any offset
            // left by the slide.
            area_->layout()->invalidate();
            area_->layout()->activate();
        }
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SetupRootView::refreshChrome() {
    topBar_->setStage(navigator_->stage(), navigator_->subStep());
    if (footer_)
        footer_->refresh();
    relayoutContent();
}

void SetupRootView::relayoutContent() {
    // Pending layout changes are settled first, so the measurement below uses current sizes.
    area_->layout()->activate();
    // Wrapped text makes the height depend on the width. The full 760 is passed because the layout
    // takes off its own side insets, leaving 696 for the page.
    const int height = area_->layout()->hasHeightForWidth()
                           ? area_->layout()->heightForWidth(kWidth)
                           : area_->sizeHint().height();
    // Without a page only the insets remain, 24 + 32 = 56.
    screenHeight_ = page_ ? height : kAreaTop + kAreaBottom;
    // A page of exactly the allowed height does not scroll. If 600 is allowed, 600 stays in the
    // plain host and 601 moves to the scroll area.
    const bool scrolls = navigator_->maxScreenHeight() < screenHeight_;
    if (scrolls && !isScrolling()) {
        areaHost_->layout()->removeWidget(area_);
        scroll_->setWidget(area_);
        areaHost_->hide();
        scroll_->show();
    } else if (!scrolls && isScrolling()) {
        // takeWidget() hands the area back without deleting it, whereas replacing it with
        // setWidget() would destroy it.
        scroll_->takeWidget();
        areaHost_->layout()->addWidget(area_);
        scroll_->hide();
        areaHost_->show();
    }
    if (scrolls) {
        scroll_->setFixedHeight(int(navigator_->maxScreenHeight()));
        // The scroll area resizes its widget to fit, so the minimum keeps the page from being
        // squeezed. The maximum is lifted because the plain case fixes both limits.
        area_->setMinimumHeight(screenHeight_);
        area_->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        area_->setFixedHeight(screenHeight_);
    }
    scheduleReport();
}

// Gathers the changes of one event loop turn into one report, sent only if the height differs from
// the last. Waiting also keeps the navigator from being called back inside its own signal. The
// flag is cleared before the call, so a change made in answer to the report can schedule another.
void SetupRootView::scheduleReport() {
    if (reportScheduled_)
        return;
    reportScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        reportScheduled_ = false;
        const int height = naturalHeight();
        if (height != reportedHeight_) {
            reportedHeight_ = height;
            navigator_->onContentHeight(height);
        }
    });
}

// Measuring waits for the next event loop turn, after the base class has handled the request.
// Requests that arrive during a transition start no measuring.
bool SetupRootView::event(QEvent* event) {
    // A page whose content changed asks for a new layout: measure again.
    if (event->type() == QEvent::LayoutRequest && !isAnimating())
        QTimer::singleShot(0, this, [this] { relayoutContent(); });
    return QWidget::event(event);
}

void SetupRootView::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::canvas));
}

}  // namespace zeto
