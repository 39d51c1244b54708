/*
 * Shows and hides a floating panel with opacity fades and keeps it sized to its content. The
 * panel, its view and a generation counter live in a shared State, which pending fade completions
 * also hold. Each show() or effective hide() raises the counter, so a completion from an earlier
 * fade recognises that it is out of date.
 */
#include "windows/FloatingPanelHost.h"

#include "designkit/ZRMotion.h"

namespace zeto {

struct FloatingPanelHost::State {
    std::unique_ptr<FloatingPanel> panel;
    FloatingHostingView* host = nullptr;
    std::function<void()> onResize;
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
    // The panel now owns the view, so the raw pointer in State is valid as long as the panel
    // lives.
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
    if (size.width() <= 0 || size.height() <= 0)
        return false;
    // An unchanged size returns false, so onResize does not run for layout requests that altered
    // nothing.
    if (size == d->panel->size())
        return false;
    d->panel->resize(size);
    return true;
}

void FloatingPanelHost::show() {
    // Makes the completion of a fade-out still running stale, so it cannot hide the panel again.
    ++d->generation;
    FloatingPanel* panel = d->panel.get();
    // Undoes the click-through that hide() switched on.
    panel->setIgnoresMouseEvents(d->ignoresMouseWhenShown);
    // Only a hidden panel starts from 0; one caught in mid-fade keeps its present opacity and
    // brightens from there.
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
    if (!panel->isVisible())
        return;
    const int generation = ++d->generation;
    // A panel that is fading out no longer catches clicks meant for what lies beneath.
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
    // The copied pointer keeps the panel alive until the completion is released, even if the host
    // is destroyed first.
    std::shared_ptr<State> state = d;
    return [state, generation] {
        // If hide() took generation 4 and show() then made it 5, the completion for 4 does
        // nothing.
        if (state->generation == generation)
            state->panel->hide();
    };
}

}  // namespace zeto
