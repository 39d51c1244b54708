/*
 * A widget that paints the brand mark and lets the user drag the application's bundle out as a
 * URL. A press records its position, and a move far enough from it starts the drag with the data
 * from dragData(). The static helpers use no widget state, so they can be called without an
 * instance.
 */
#include "permissions/PermissionDragSourceView.h"

#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>

#include "foundation/Localization.h"
#include "designkit/ZRBrandMark.h"

namespace zeto {

PermissionDragSourceView::PermissionDragSourceView(QUrl bundleURL, QWidget* parent)
    : QWidget(parent), bundleURL_(std::move(bundleURL)) {
    setAccessibleName(localizedString(QStringLiteral("ZetoReader app")));
    setAccessibleDescription(
        localizedString(QStringLiteral("Drag it into the list in the desktop's settings.")));
    setCursor(Qt::OpenHandCursor);
}

std::optional<QUrl> PermissionDragSourceView::offeredBundleURL(const QUrl& runningBundleURL) {
    if (!runningBundleURL.isLocalFile())
        return std::nullopt;
    // QFileInfo finds no suffix in a path ending in a slash, so "/x/Name.app/" is tested as
    // "/x/Name.app". The URL is returned unchanged, and the size check keeps a bare "/" from
    // becoming empty.
    QString path = runningBundleURL.toLocalFile();
    while (path.endsWith(QLatin1Char('/')) && path.size() > 1) path.chop(1);
    if (QFileInfo(path).suffix() != QStringLiteral("app"))
        return std::nullopt;
    return runningBundleURL;
}

DragOperations PermissionDragSourceView::sourceOperations(bool outsideApplication) {
    if (!outsideApplication)
        return {};
    return DragOperation::copy | DragOperation::link | DragOperation::generic;
}

std::unique_ptr<QMimeData> PermissionDragSourceView::dragData(const QUrl& bundleURL) {
    auto data = std::make_unique<QMimeData>();
    data->setUrls({bundleURL});
    return data;
}

void PermissionDragSourceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The mark is drawn in the largest centred square: a 100 x 72 widget gives side 72 and a left
    // offset of 14.
    const qreal side = std::min(width(), height());
    ZRBrandMark::paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side));
}

void PermissionDragSourceView::mousePressEvent(QMouseEvent* event) {
    pressedAt_ = event->position().toPoint();
}

void PermissionDragSourceView::mouseMoveEvent(QMouseEvent* event) {
    // Movement below the platform's drag distance still counts as a click, so a slightly shaky
    // press starts nothing.
    if (!pressedAt_ || (event->position().toPoint() - *pressedAt_).manhattanLength() <
                           QApplication::startDragDistance())
        return;
    // Cleared before exec(), which runs until the drop, so one press starts at most one drag.
    pressedAt_.reset();
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, hence the release().
    drag->setMimeData(dragData(bundleURL_).release());
    drag->setPixmap(grab());
    // Qt has no "generic": copy and link are what a file manager's list accepts.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

}  // namespace zeto
