#pragma once
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace zeto {

// Hosts a root view and reports, on a later turn, each change of the root's size.
class FloatingHostingView : public QWidget {
    Q_OBJECT
public:
    explicit FloatingHostingView(QWidget* root, QWidget* parent = nullptr);
    QWidget* root() const { return root_; }
    // The content's natural size.
    QSize fittingSize() const;
    std::function<void()> onContentSizeChange;

protected:
    bool event(QEvent* event) override;

private:
    QWidget* root_;
    bool reportScheduled_ = false;
};

// The root under the interface language's direction and locale, in a new hosting view.
FloatingHostingView* makeFloatingHostingView(QWidget* root);

// A window that floats above the others and never takes the focus from the application the
// user works in: no frame, stays on top, not focusable, shown without activation, on every
// workspace.
class FloatingPanel : public QWidget {
    Q_OBJECT
public:
    FloatingPanel();
    // Whether mouse events pass through the panel to what lies beneath it.
    bool ignoresMouseEvents() const;
    void setIgnoresMouseEvents(bool ignores);
    // Presses on the background never move the window: the views that drag it decide.
    bool isMovableByWindowBackground() const { return false; }
};

// A press that moves its window with the pointer until release.
class WindowDrag {
public:
    void press(QWidget* view, const QPoint& globalPosition);
    bool move(const QPoint& globalPosition);
    // Whether a press was being tracked.
    bool release();

private:
    QPointer<QWidget> window_;
    QPoint offset_;
};

// A pinch on the touchpad: each step reports the magnification since the pinch began.
class PinchTracker {
public:
    // Whether the event was a pinch step; `report` gets the magnification and whether it ended.
    bool handle(QEvent* event, const std::function<void(double, bool)>& report);

private:
    double magnification_ = 1;
};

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
