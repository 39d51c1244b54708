#include "designkit/ZRWindowShape.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/x11/CompositorWatch.h"

namespace zeto {

bool ZRWindowShape::translucencyShows() {
    // Only an X display can lack a compositor; elsewhere windows are blended (or never shown).
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    static QPointer<x11::CompositorWatch> watch;
    if (!watch) {
        watch = x11::makeDesktopCompositorWatch().release();
        watch->setParent(QCoreApplication::instance());
    }
    return watch->isCompositing();
}

void ZRWindowShape::apply(QWidget* window) {
    if (translucencyShows()) {
        window->setAttribute(Qt::WA_TranslucentBackground);
        return;
    }
    window->setAttribute(Qt::WA_TranslucentBackground, false);
    window->installEventFilter(new ZRWindowShape(window));
}

ZRWindowShape::ZRWindowShape(QWidget* window) : QObject(window) {}

QRegion ZRWindowShape::paintedOutline(QWidget* window) {
    if (window->size().isEmpty())
        return {};
    QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The content only, not the window's own background.
    window->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return QRegion(QBitmap::fromImage(image.createAlphaMask(Qt::ThresholdAlphaDither)));
}

void ZRWindowShape::reshape(QWidget* window) {
    window->clearMask();
    const QRegion outline = paintedOutline(window);
    if (!outline.isEmpty())
        window->setMask(outline);
}

bool ZRWindowShape::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    if (window && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                   event->type() == QEvent::LayoutRequest)) {
        // After the content has laid itself out at the new size.
        if (!scheduled_) {
            scheduled_ = true;
            QTimer::singleShot(0, this, [this, window = QPointer<QWidget>(window)] {
                scheduled_ = false;
                if (window)
                    reshape(window);
            });
        }
        // A window first shown takes its shape before it is drawn.
        if (event->type() == QEvent::Show)
            reshape(window);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zeto
