#pragma once
#include <QWidget>
#include <functional>
#include <memory>

#include "windows/FloatingHostingView.h"
#include "windows/FloatingPanel.h"

namespace zeto {

// One floating panel sized to its content, faded in and out. A fade-out that a later show or
// hide overtook leaves the panel alone; one still current orders the panel out even when its
// owner let go of the host meanwhile.
class FloatingPanelHost {
public:
    FloatingPanelHost(QWidget* root, bool ignoresMouse);
    ~FloatingPanelHost();
    FloatingPanelHost(const FloatingPanelHost&) = delete;
    FloatingPanelHost& operator=(const FloatingPanelHost&) = delete;

    FloatingPanel* panel() const;
    FloatingHostingView* host() const;
    int generation() const;
    void setGeneration(int generation);
    bool ignoresMouseWhenShown() const;
    // Re-positions the panel after its size changed.
    std::function<void()>& onResize();

    // Sizes the panel to its content; true when the size changed.
    bool fit();
    void show();
    void hide();
    // The fade-out's completion: orders the panel out while `generation` is still current.
    void orderOutIfCurrent(int generation);
    // A completion that keeps the panel's state alive until it runs.
    std::function<void()> orderOutCompletion(int generation) const;

private:
    struct State;
    std::shared_ptr<State> d;
};

}  // namespace zeto
