#pragma once
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

#include "highlight/HighlightView.h"
#include "platform/screen/ScreenCoordinates.h"
#include "platform/x11/CompositorWatch.h"
#include "reading/HighlightOverlaying.h"

namespace zeto {

// The click-through window above every other one that marks the spoken word and its sentence over
// another application's text. One window, covering the screen being read, made on first use and
// kept (also while hidden) until the screen arrangement changes; each word only changes what it
// paints. It never takes focus or activates the application. Main thread.
class HighlightOverlay final : public QObject, public HighlightOverlaying {
    Q_OBJECT
public:
    using LayoutSource = std::function<screen::ScreenLayout()>;
    // Without a watch the desktop's compositor is followed; without a layout source, Qt's screens.
    explicit HighlightOverlay(std::unique_ptr<x11::CompositorWatch> compositor = {},
                              LayoutSource layout = {}, QObject* parent = nullptr);
    ~HighlightOverlay() override;

    void present(const screen::Screen& screen) override;
    void moveHighlight(const QRectF& word, const QList<QRectF>& sentence,
                       const QColor& sentenceColor, const QColor& wordColor,
                       const QColor& wordRingColor) override;
    void clearBoxes() override;
    void hide() override;

    // Drops the window and, while presented, builds it again on the matching screen.
    void screenParametersChanged();

    HighlightView* highlightView() const { return view_.get(); }
    bool isPresented() const { return isPresented_; }
    QRectF currentScreenFrame() const { return currentScreenFrame_; }
    int wordUpdates() const { return wordUpdates_; }
    std::optional<QRectF> lastWordRect() const { return lastWordRect_; }
    bool isCompositing() const;

    // For tests: whether motion is reduced (the kit's appearance by default).
    std::function<bool()> reduceMotion;

private:
    HighlightView* makeWindow();
    void applyDrawing();

    std::unique_ptr<x11::CompositorWatch> compositor_;
    LayoutSource layout_;
    std::unique_ptr<HighlightView> view_;
    QRectF currentScreenFrame_;
    bool isPresented_ = false;
    int wordUpdates_ = 0;
    std::optional<QRectF> lastWordRect_;
    QList<QMetaObject::Connection> screenConnections_;
};

}  // namespace zeto
