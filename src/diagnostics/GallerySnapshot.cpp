#include "diagnostics/GallerySnapshot.h"
#include "diagnostics/GalleryCuts.h"

#include <QAbstractAnimation>
#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QSaveFile>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "designkit/ZRColor.h"

namespace zeto::UIGallery {

void prepareViewForSnapshot(QWidget* view) {
    // The run loop never runs, so a transition would stay at its first frame: show where it ends.
    for (QAbstractAnimation* animation : view->findChildren<QAbstractAnimation*>())
        if (animation->state() == QAbstractAnimation::Running && animation->totalDuration() >= 0)
            animation->setCurrentTime(animation->totalDuration());
    // A shown window lays itself out as it does on screen: its layout requests and the showing
    // of views added to it are posted events, delivered here in their order, and a view shown
    // hears of a size it took while hidden as Qt tells it, faults and all. Nothing that waits on
    // a timer runs.
    if (view->window()->isVisible()) {
        for (int i = 0; i < 4; ++i) QCoreApplication::sendPostedEvents();
        return;
    }
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        if (QLayout* layout = view->layout())
            layout->activate();
        for (QWidget* child : view->findChildren<QWidget*>()) {
            if (QLayout* layout = child->layout())
                layout->activate();
            // A view resized while hidden hears of it only when shown, which a window that
            // never reaches the screen never is: tell it now, in the order showing would (the
            // event first, then the mark that it was told).
            if (child->testAttribute(Qt::WA_PendingResizeEvent)) {
                QResizeEvent resized(child->size(), QSize());
                QCoreApplication::sendEvent(child, &resized);
                child->setAttribute(Qt::WA_PendingResizeEvent, false);
            }
        }
    }
    QCoreApplication::sendPostedEvents();
}

QByteArray snapshotView(QWidget* view, std::optional<QColor> background) {
    if (!view || view->width() < 1 || view->height() < 1)
        return {};
    prepareViewForSnapshot(view);
    QImage image(view->size() * 2, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.setDevicePixelRatio(2);
    image.fill(background.value_or(zrcolor::color(ZRColor::canvas)));
    {
        QPainter painter(&image);
        view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

QScrollArea* firstScrollView(QWidget* view) {
    if (!view)
        return nullptr;
    if (auto* scroll = qobject_cast<QScrollArea*>(view))
        return scroll;
    for (QObject* child : view->children())
        if (auto* widget = qobject_cast<QWidget*>(child))
            if (QScrollArea* found = firstScrollView(widget))
                return found;
    return nullptr;
}

QSize fittingSize(QWidget* content, int width) {
    QSize least = content->minimumSizeHint();
    if (!least.isValid())
        least = content->sizeHint();
    least = least.expandedTo(content->minimumSize());
    // A fixed size hides what its layout needs: a content that overflows it is clipped.
    if (QLayout* layout = content->layout())
        least = least.expandedTo(layout->totalMinimumSize());
    const int wanted = std::max(least.width(), 0);
    const int at = std::max(width, wanted);
    int height = content->hasHeightForWidth() ? content->heightForWidth(at) : -1;
    if (height < 0 && content->layout() && content->layout()->hasHeightForWidth())
        height = content->layout()->totalHeightForWidth(at);
    if (height < 0)
        height = std::max({least.height(), content->sizeHint().height(), 0});
    return {wanted, height};
}

void measure(QWidget* content, Report& row) {
    prepareViewForSnapshot(content);
    QScrollArea* scroll = firstScrollView(content);
    if (scroll && scroll->widget() && scroll->isVisibleTo(content)) {
        const QSize visible = scroll->viewport()->size();
        row.given = visible;
        // The document as laid out is at least what it holds.
        row.wanted = fittingSize(scroll->widget(), visible.width())
                         .expandedTo(QSize(0, scroll->widget()->height()));
        row.scrolling = true;
        return;
    }
    row.given = content->size();
    row.wanted = fittingSize(content, content->width());
    row.scrolling = false;
}

void writeSnapshot(QWidget* view, const QString& folder, const QString& label, Report& row,
                   std::optional<QColor> background) {
    prepareViewForSnapshot(view);
    row.cuts = findCuts(view);
    const QByteArray png = snapshotView(view, background);
    if (png.isEmpty()) {
        row.failure = QStringLiteral("nothing was drawn");
        return;
    }
    QSaveFile file(folder + QLatin1Char('/') + row.name + QLatin1Char('-') + label +
                   QStringLiteral(".png"));
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
        row.failure = QStringLiteral("the PNG could not be written: ") + file.errorString();
}

GalleryWindow::GalleryWindow(QWidget* content, std::optional<QColor> background)
    : content_(content), background_(background) {
    setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(content);
    show();
}

void GalleryWindow::setContentSize(const QSize& size) {
    resize(size);
    prepareViewForSnapshot(this);
}

void GalleryWindow::fitToContent() {
    prepareViewForSnapshot(this);
    QSize hint =
        content_->sizeHint().expandedTo(content_->minimumSize()).boundedTo(content_->maximumSize());
    if (content_->hasHeightForWidth() && hint.width() > 0)
        hint.setHeight(std::max(hint.height(), content_->heightForWidth(hint.width())));
    if (hint.width() > 0 && hint.height() > 0)
        setContentSize(hint);
}

void GalleryWindow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), background_.value_or(zrcolor::color(ZRColor::canvas)));
}

}  // namespace zeto::UIGallery
