/*
 * Wraps a root widget in a layout that fixes the view to its content's size, and turns layout
 * requests into one deferred onContentSizeChange call.
 */
#include "windows/FloatingHostingView.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "designkit/WindowHosting.h"

namespace zeto {

FloatingHostingView::FloatingHostingView(QWidget* root, QWidget* parent)
    : QWidget(parent), root_(root) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setSizeConstraint(QLayout::SetFixedSize);
    box->addWidget(root);
}

// Activating first applies pending layout changes, so the hint is current.
QSize FloatingHostingView::fittingSize() const {
    layout()->activate();
    return layout()->sizeHint();
}

bool FloatingHostingView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest && onContentSizeChange && !reportScheduled_) {
        // Never from inside a layout pass: the owner may resize and move the panel.
        reportScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the callback, so a layout request it causes is reported again.
            reportScheduled_ = false;
            // The callback may have been removed while the timer was pending.
            if (onContentSizeChange)
                onContentSizeChange();
        });
    }
    return handled;
}

// The view has no parent yet; the caller must give it one.
FloatingHostingView* makeFloatingHostingView(QWidget* root) {
    return new FloatingHostingView(appLanguageEnvironment(root));
}

}  // namespace zeto
