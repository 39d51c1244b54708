#pragma once
#include <QObject>
#include <QRegion>

class QWidget;

namespace zeto {

// Rounded floating windows (panels, toasts, cards, popovers) are translucent where a compositing
// manager blends them over the desktop. Without one the clear pixels of a translucent window
// show black, so such a window stays opaque and is cut to the outline its content paints, an X
// shape kept as the window resizes.
class ZRWindowShape : public QObject {
    Q_OBJECT
public:
    // Makes the window translucent or shaped; call before it is first shown.
    static void apply(QWidget* window);
    // Whether translucent windows are blended on this display (asked once per run).
    static bool translucencyShows();
    // The pixels the window's content paints, at least half covered.
    static QRegion paintedOutline(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ZRWindowShape(QWidget* window);
    void reshape(QWidget* window);
    bool scheduled_ = false;
};

}  // namespace zeto
