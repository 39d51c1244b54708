/*
 * Keeps one highlight window over the screen being read and passes it boxes in that screen's own
 * coordinates. present() records the frame and makes the window when there is none, so it must
 * come before moveHighlight(). Screen changes discard the window and, while presented, build it
 * again; a compositing change only switches how the view draws. hide() keeps the window for the
 * next present().
 */
#include "highlight/HighlightOverlay.h"

#include <QGuiApplication>
#include <QScreen>

#include "designkit/ZRAppearance.h"
#include "platform/log/Log.h"

namespace zeto {
namespace {

QString text(const QRectF& r) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

HighlightOverlay::HighlightOverlay(std::unique_ptr<x11::CompositorWatch> compositor,
                                   LayoutSource layout, QObject* parent)
    : QObject(parent),
      compositor_(compositor ? std::move(compositor) : x11::makeDesktopCompositorWatch()),
      layout_(layout ? std::move(layout) : LayoutSource(&screen::ScreenLayout::current)) {
    reduceMotion = [] { return ZRAppearance::shared().reduceMotion(); };
    connect(compositor_.get(), &x11::CompositorWatch::compositingChanged, this,
            [this] { applyDrawing(); });
    const auto changed = [this] { screenParametersChanged(); };
    const auto watch = [this, changed](QScreen* s) {
        screenConnections_.append(connect(s, &QScreen::geometryChanged, this, changed));
    };
    // Screens attached now are watched here; later ones get the same connection through
    // screenAdded, or their geometry changes would go unnoticed.
    for (QScreen* s : QGuiApplication::screens()) watch(s);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [watch, changed](QScreen* s) {
        watch(s);
        changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, changed);
}

HighlightOverlay::~HighlightOverlay() = default;

bool HighlightOverlay::isCompositing() const {
    return compositor_->isCompositing();
}

void HighlightOverlay::applyDrawing() {
    if (view_)
        view_->setDrawing(isCompositing() ? HighlightView::Drawing::translucent
                                          : HighlightView::Drawing::shaped);
}

HighlightView* HighlightOverlay::makeWindow() {
    if (view_)
        return view_.get();
    view_ = std::make_unique<HighlightView>(currentScreenFrame_.size().toSize());
    // Override-redirect, so no window manager places, decorates or focuses it; an empty input
    // shape, so clicks reach the application below.
    view_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                          Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint);
    view_->setAttribute(Qt::WA_ShowWithoutActivating);
    view_->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setWindowTitle(QStringLiteral("ZetoReader highlight"));
    // The compositor signal reports only later changes, so a new view must be given the current
    // drawing mode here.
    applyDrawing();
    return view_.get();
}

void HighlightOverlay::present(const screen::Screen& screen) {
    isPresented_ = true;
    // Stored before makeWindow(), which sizes a new view from it; moveHighlight() and
    // screenParametersChanged() read it later.
    currentScreenFrame_ = screen.frame;
    HighlightView* window = makeWindow();
    // Rounds outwards so that a fractional edge stays covered: 0.5 to 100.2 becomes 0 to 101.
    const QRect desktop = layout_().toDesktop(screen.frame).toAlignedRect();
    window->setGeometry(desktop);
    window->show();
    window->raise();
    qCInfo(log::highlight(), "present frame=%s onScreen=%d visible=%d",
           qUtf8Printable(text(screen.frame)), int(window->isVisible()), int(window->isVisible()));
}

void HighlightOverlay::moveHighlight(const QRectF& word, const QList<QRectF>& sentence,
                                     const QColor& sentenceColor, const QColor& wordColor,
                                     const QColor& wordRingColor) {
    // Without a window the boxes are dropped, and the update count and last word rectangle stay as
    // they were.
    if (!view_) {
        qCWarning(log::highlight(), "moveHighlight called with no window presented yet");
        return;
    }
    // With a frame starting at (1920, 0), a word at (2000, 300) reaches the view at (80, 300).
    const QPointF origin = currentScreenFrame_.topLeft();
    const QRectF local = word.translated(-origin);
    QList<QRectF> sentenceLocal;
    sentenceLocal.reserve(sentence.size());
    for (const QRectF& r : sentence) sentenceLocal.append(r.translated(-origin));
    ++wordUpdates_;
    lastWordRect_ = local;
    // An empty reduceMotion function counts as motion allowed.
    const bool animate = !(reduceMotion && reduceMotion());
    view_->update(sentenceLocal, sentenceColor, wordColor, wordRingColor, animate, local);
}

void HighlightOverlay::clearBoxes() {
    if (view_)
        view_->clearBoxes();
}

void HighlightOverlay::hide() {
    isPresented_ = false;
    // present() shows the window before new boxes arrive, so the old ones are cleared now.
    clearBoxes();
    if (view_)
        view_->hide();
}

void HighlightOverlay::screenParametersChanged() {
    qCInfo(log::highlight(), "Screen parameters changed — dropping the cached overlay window");
    // A hidden window is dropped too. The presented flag and the old frame survive and steer the
    // search below.
    view_.reset();
    if (!isPresented_)
        return;
    const screen::ScreenLayout layout = layout_();
    const QList<screen::Screen> screens = layout.screens();
    // An identical frame wins, then the first that overlaps: after a change from 1920 by 1080 to
    // 1280 by 720 at the same corner, only the second test matches.
    for (const screen::Screen& s : screens)
        if (s.frame == currentScreenFrame_)
            return present(s);
    for (const screen::Screen& s : screens)
        if (s.frame.intersects(currentScreenFrame_))
            return present(s);
    // The screen under the mouse is the last resort. If there is none, view_ stays empty and
    // moveHighlight() has nothing to draw on.
    if (std::optional<screen::Screen> s = layout.screenUnderMouse(layout.mouseLocation()))
        present(*s);
}

}  // namespace zeto
