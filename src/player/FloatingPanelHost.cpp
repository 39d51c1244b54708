/*
 * Shows a widget tree in a frameless, always-on-top window that takes its size from the content
 * and fades in and out. A layout request in the hosting view leads, one event-loop turn later, to
 * fit(), and if that resized the panel the owner's onResize callback can place it anew. show() and
 * hide() each advance a generation number, and a finished fade-out hides the window only if its
 * number is still the latest. The state sits behind a shared pointer, so a running fade can
 * outlast the host object. Two small trackers turn pointer and touchpad events into window moves
 * and zoom factors.
 */
#include "player/FloatingPanelHost.h"

#include <QEvent>
#include <QNativeGestureEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "designkit/ZRMotion.h"
#include "designkit/ZRWindowShape.h"
#include "designkit/WindowHosting.h"
#include "platform/x11/Workspaces.h"

namespace zeto {

FloatingHostingView::FloatingHostingView(QWidget* root, QWidget* parent)
    : QWidget(parent), root_(root) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    // Ties the view's own size to the layout's size hint, so it grows and shrinks with the content
    // and can't be stretched.
    box->setSizeConstraint(QLayout::SetFixedSize);
    box->addWidget(root);
}

QSize FloatingHostingView::fittingSize() const {
    // A pending layout change is worked in first; otherwise the hint could still describe the old
    // content.
    layout()->activate();
    return layout()->sizeHint();
}

bool FloatingHostingView::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Several layout requests in one turn collapse into a single report, because the flag stays
    // set until the timer fires.
    if (event->type() == QEvent::LayoutRequest && onContentSizeChange && !reportScheduled_) {
        // Never from inside a layout pass: the owner may resize and move the panel.
        reportScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            // Reset before the callback, so a layout change the callback itself causes can
            // schedule another report.
            reportScheduled_ = false;
            // Tested again because the callback may have been cleared since the timer was set, as
            // ~FloatingPanelHost does.
            if (onContentSizeChange)
                onContentSizeChange();
        });
    }
    return handled;
}

FloatingHostingView* makeFloatingHostingView(QWidget* root) {
    return new FloatingHostingView(appLanguageEnvironment(root));
}

FloatingPanel::FloatingPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    ZRWindowShape::apply(this);
    setFocusPolicy(Qt::NoFocus);
    winId();  // the window exists from now on, so its input flags can change while shown
    // A panel follows the user from workspace to workspace.
    x11::keepOnAllWorkspaces(windowHandle());
}

bool FloatingPanel::ignoresMouseEvents() const {
    return windowHandle() && windowHandle()->flags().testFlag(Qt::WindowTransparentForInput);
}

// Works on the QWindow because changing flags through QWidget::setWindowFlags would hide a visible
// panel.
void FloatingPanel::setIgnoresMouseEvents(bool ignores) {
    if (windowHandle())
        windowHandle()->setFlag(Qt::WindowTransparentForInput, ignores);
}

void WindowDrag::press(QWidget* view, const QPoint& globalPosition) {
    window_ = view->window();
    // Keeps the grab point fixed under the pointer: a press at (510, 320) on a window at (500,
    // 300) gives (10, 20), and moving to (600, 400) then puts the window at (590, 380).
    offset_ = globalPosition - window_->frameGeometry().topLeft();
}

bool WindowDrag::move(const QPoint& globalPosition) {
    if (!window_)
        return false;
    window_->move(globalPosition - offset_);
    return true;
}

bool WindowDrag::release() {
    // The guarded pointer turns null if the window is destroyed during the drag, so that case also
    // returns false.
    const bool tracked = !window_.isNull();
    window_.clear();
    return tracked;
}

bool PinchTracker::handle(QEvent* event, const std::function<void(double, bool)>& report) {
    if (event->type() != QEvent::NativeGesture)
        return false;
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
        case Qt::BeginNativeGesture:
            magnification_ = 1;
            return true;
        case Qt::ZoomNativeGesture:
            // Each event carries only its own increment, so the factors multiply: two steps of 0.1
            // report 1.1 and then 1.21.
            magnification_ *= 1 + gesture->value();
            report(magnification_, false);
            return true;
        case Qt::EndNativeGesture:
            // The end repeats the accumulated factor with the flag set, before the reset to 1 for
            // the next pinch.
            report(magnification_, true);
            magnification_ = 1;
            return true;
        default:
            return false;
    }
}

struct FloatingPanelHost::State {
    std::unique_ptr<FloatingPanel> panel;
    // Owned by the panel through Qt parenting, hence the plain pointer.
    FloatingHostingView* host = nullptr;
    std::function<void()> onResize;
    // Number of the latest show or hide; fade-out completions compare theirs with it.
    int generation = 0;
    bool ignoresMouseWhenShown = false;
};

FloatingPanelHost::FloatingPanelHost(QWidget* root, bool ignoresMouse)
    : d(std::make_shared<State>()) {
    d->ignoresMouseWhenShown = ignoresMouse;
    d->panel = std::make_unique<FloatingPanel>();
    d->panel->setIgnoresMouseEvents(ignoresMouse);
    // The panel takes its size only from fit(), so a grown content is noticed and re-placed.
    d->host = makeFloatingHostingView(root);
    d->host->setParent(d->panel.get());
    d->host->move(0, 0);
    // Cleared by the destructor: the panel may outlive this object during a fade.
    d->host->onContentSizeChange = [this] {
        if (fit() && d->onResize)
            d->onResize();
    };
    fit();
}

FloatingPanelHost::~FloatingPanelHost() {
    // A fade still running keeps the state (and so the panel) until its completion.
    d->host->onContentSizeChange = nullptr;
}

FloatingPanel* FloatingPanelHost::panel() const {
    return d->panel.get();
}
FloatingHostingView* FloatingPanelHost::host() const {
    return d->host;
}
int FloatingPanelHost::generation() const {
    return d->generation;
}
void FloatingPanelHost::setGeneration(int generation) {
    d->generation = generation;
}
bool FloatingPanelHost::ignoresMouseWhenShown() const {
    return d->ignoresMouseWhenShown;
}
std::function<void()>& FloatingPanelHost::onResize() {
    return d->onResize;
}

bool FloatingPanelHost::fit() {
    const QSize size = d->host->fittingSize();
    // Content without a usable size leaves the panel at its previous size.
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    if (size == d->panel->size())
        return false;
    d->panel->resize(size);
    return true;
}

void FloatingPanelHost::show() {
    // Makes the completion of a fade-out still running out of date, so it can't hide the panel
    // that is being shown.
    ++d->generation;
    FloatingPanel* panel = d->panel.get();
    panel->setIgnoresMouseEvents(d->ignoresMouseWhenShown);
    // Only a hidden panel starts from transparent; one caught in the middle of a fade-out keeps
    // its current opacity and doesn't flash.
    if (!panel->isVisible())
        panel->setWindowOpacity(0);
    panel->show();
    panel->raise();
    ZRMotion::animate(ZRMotion::Curve::standard, [panel](ZRMotion::Context& context) {
        context.animate(panel, "windowOpacity", 1.0);
    });
}

void FloatingPanelHost::hide() {
    FloatingPanel* panel = d->panel.get();
    // A panel already hidden keeps its generation. One still fading out counts as visible, so a
    // second call takes a new number and starts a new fade.
    if (!panel->isVisible())
        return;
    const int generation = ++d->generation;
    // Clicks reach what lies beneath during the fade; show() puts the configured setting back.
    panel->setIgnoresMouseEvents(true);
    ZRMotion::animate(
        ZRMotion::Curve::standard,
        [panel](ZRMotion::Context& context) { context.animate(panel, "windowOpacity", 0.0); },
        orderOutCompletion(generation));
}

void FloatingPanelHost::orderOutIfCurrent(int generation) {
    orderOutCompletion(generation)();
}

std::function<void()> FloatingPanelHost::orderOutCompletion(int generation) const {
    std::shared_ptr<State> state = d;
    // If hide() took generation 4 and a later show() made it 5, the completion for 4 does nothing.
    // The captured pointer may be the last owner, in which case the panel is destroyed along with
    // this function object.
    return [state, generation] {
        if (state->generation == generation)
            state->panel->hide();
    };
}

}  // namespace zeto
