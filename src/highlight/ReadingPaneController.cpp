/*
 * Runs a separate window that shows a text, marks the current word and sentence in it, scrolls to
 * the word and can dim everything but its line. show() stores the text and its configuration and
 * builds the styled text; highlight() stores checked ranges, and applyHighlight() draws from that
 * stored state, so a change of paper, style or appearance can repeat it. present() places a hidden
 * window, shows it and then settles its stacking order. Focus changes and dialogs coming or going
 * lead to followActiveWindow(), which decides whether the pane floats or stands back. The
 * controller owns the root widget, whose callbacks point back to it.
 */
#include "highlight/ReadingPaneController.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "foundation/Localization.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/StyledReadingText.h"
#include "platform/defaults/Defaults.h"

namespace zeto {
namespace {

constexpr QSize kContentSize(640, 480);
constexpr QSize kMinimumSize(520, 260);
constexpr int kToolbarCentreY = 20;
constexpr int kToolbarSideInset = 76;
constexpr int kTextTop = 40;
constexpr double kLineFocusDim = 0.62;

// A font sized in points reports a pixel size of -1; its point size is then taken as pixels,
// rounded, so 12.6 gives 13.
int pixelSizeOf(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : qRound(font.pointSizeF());
}

// Chooses only the font the column width is measured with; where the family is not installed, the
// base font serves.
QFont dyslexiaMeasureFont(const QFont& base) {
    if (QFontDatabase::hasFamily(QStringLiteral("OpenDyslexic"))) {
        QFont font(QStringLiteral("OpenDyslexic"));
        font.setPixelSize(pixelSizeOf(base));
        return font;
    }
    return base;
}

// The first place of the pane on a screen: 40 points inside the right edge of the visible frame,
// vertically centred.
QPoint paneOrigin(const QRect& visible, const QSize& window) {
    // On a visible frame of 1920 by 1040 at the origin, a window of 640 by 480 goes to (1240,
    // 280).
    return QPoint(visible.x() + visible.width() - window.width() - 40,
                  visible.y() + visible.height() / 2 - window.height() / 2);
}

// Space kept between the pane and a window of ours it steps aside from.
constexpr int kClearance = 16;

// One of the application's own windows that the user works in (not a panel, menu or tooltip).
bool isOwnOrdinaryWindow(const QWindow* window) {
    // Null counts as no, so the focus window can be passed as it comes.
    return window && (window->type() == Qt::Window || window->type() == Qt::Dialog);
}

// A dialog of ours on screen (an alert, the open panel), which nothing of ours may cover.
bool ownDialogShown(const QWidget* pane) {
    // A modal window counts whatever its type; the loop below adds the dialogs that are not modal.
    // A minimised one covers nothing and is passed over.
    if (QGuiApplication::modalWindow())
        return true;
    for (const QWidget* window : QApplication::topLevelWidgets())
        if (window != pane && window->windowType() == Qt::Dialog && window->isVisible() &&
            !window->isMinimized())
            return true;
    return false;
}

// Our other floating windows on screen (the player, a toast), which stand above the pane.
QList<QWidget*> ownFloatingWindows(const QWidget* pane) {
    QList<QWidget*> out;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Staying on top is not enough: windows that bypass the window manager, popups, tooltips
        // and the tray icon may have that flag too and are not to be raised by comeForward().
        const Qt::WindowFlags flags = window->windowFlags();
        if (window != pane && window->isVisible() && flags.testFlag(Qt::WindowStaysOnTopHint) &&
            !flags.testFlag(Qt::X11BypassWindowManagerHint) && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip && !window->inherits("QSystemTrayIconSys"))
            out.append(window);
    }
    return out;
}

}  // namespace

// A copy of the settings as they are now. setPaper() shows the text again from the last copy
// handed to show(), not from the live settings.
ReadingPaneConfiguration makeReadingPaneConfiguration(const AppSettings& settings) {
    ReadingPaneConfiguration c;
    c.font = settings.readingPaneFont();
    c.fontName = settings.readingPaneFontName;
    c.fontSize = settings.readingPaneFontSize;
    for (const auto& [name, label] : readingPaneFontChoices()) c.fonts.append({name, label});
    c.dyslexia = DyslexiaPaneStyle::from(settings);
    c.dyslexiaOn = settings.dyslexiaModeEnabled;
    c.lineFocusOn = settings.lineFocusEnabled;
    c.highlightHex = settings.highlightColorHex;
    return c;
}

// Paper is on unless switched off: a missing key and any stored word other than exactly "false"
// count as on.
bool paperSwitch(const Defaults& preferences) {
    const QString key = QLatin1String(kReadingPanePaperKey);
    if (!preferences.contains(key))
        return true;
    const QVariant v = preferences.value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // The settings file keeps Booleans as words.
    const QString word = v.toString();
    return word != QLatin1String("false");
}

PaneText makePaneText(const QString& text, const QFont& font,
                      const std::optional<DyslexiaPaneStyle>& dyslexia, const QColor& ink) {
    // The letter spacing goes back with the measuring font, so that the column width allows for
    // the wider letters.
    if (dyslexia) {
        return {
            readingPaneAttributedString(text, font, dyslexia->bionic, ink, dyslexia->letterSpacing,
                                        dyslexia->wordSpacing, dyslexia->lineSpacing),
            dyslexiaMeasureFont(font), dyslexia->letterSpacing};
    }
    const int size = pixelSizeOf(font);
    AttributedText out(text);
    // The spacing grows with the font: at 20 pixels there are 7 extra between lines and 12 below a
    // paragraph.
    QTextBlockFormat paragraph;
    paragraph.setLineHeight(0.35 * size, QTextBlockFormat::LineDistanceHeight);
    paragraph.setBottomMargin(0.6 * size);
    QTextCharFormat all;
    all.setFont(font);
    all.setForeground(ink);
    out.addCharFormat({0, out.length()}, all);
    applyParagraphDirections(out, paragraph);
    return {out, font, 0};
}

// ---- root view and line focus

ReadingPaneRootView::ReadingPaneRootView(QWidget* parent)
    : QWidget(parent), pageColor_(systemColor(SystemColor::textBackground).current()) {
    // With the view as context the connection ends with it. The callback is looked up at each
    // change, so it may be set after construction.
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this, [this] {
        if (onAppearanceChange)
            onAppearanceChange();
    });
}

void ReadingPaneRootView::setPageColor(const QColor& color) {
    pageColor_ = color;
    update();
}

void ReadingPaneRootView::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.fillRect(event->rect(), pageColor_);
}

void ReadingPaneRootView::mousePressEvent(QMouseEvent* event) {
    // Dragging the bare parts of the pane moves the window; a press that a child widget accepts
    // does not get here. There is no window handle until the native window exists.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mousePressEvent(event);
}

void ReadingPaneRootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onLayout)
        onLayout();
}

void ReadingPaneRootView::closeEvent(QCloseEvent* event) {
    // A callback that returns false keeps the window open; without a callback it closes.
    if (onClose && !onClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

LineFocusOverlay::LineFocusOverlay(ReadingTextView* text)
    : QWidget(text->viewport()),
      text_(text),
      pageColor_(systemColor(SystemColor::textBackground).current()) {
    // The overlay covers the text, so clicks have to pass through it to reach the words.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

// No band means that nothing is dimmed, not that everything is.
void LineFocusOverlay::setBand(std::optional<QRectF> band) {
    band_ = band;
    update();
}

void LineFocusOverlay::setPageColor(const QColor& color) {
    pageColor_ = color;
    update();
}

void LineFocusOverlay::paintEvent(QPaintEvent* event) {
    if (!band_)
        return;
    QPainter p(this);
    p.setClipRegion(event->region());
    QColor dim = pageColor_;
    dim.setAlphaF(float(kLineFocusDim));
    // The band is in document coordinates; the overlay covers the visible part.
    const qreal offset = text_->scrollOffset().y();
    // With a band from 500 to 528, a scroll offset of 400 and a height of 300, the page is dimmed
    // from 0 to 100 and from 128 to 300. If the band is scrolled off above, the first strip gets
    // no height and the second covers the whole view.
    const qreal top = band_->top() - offset, bottom = band_->bottom() - offset;
    p.fillRect(QRectF(0, 0, width(), std::max<qreal>(top, 0)), dim);
    p.fillRect(QRectF(0, bottom, width(), std::max<qreal>(height() - bottom, 0)), dim);
}

// ---- controller

ReadingPaneController::ReadingPaneController(std::shared_ptr<Defaults> preferences, QObject* parent)
    : QObject(parent),
      preferences_(preferences ? std::move(preferences)
                               : std::shared_ptr<Defaults>(makeStandardDefaults())) {
    // Only differences between readings are used, so it does not matter when the timer started.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    clock = [timer] { return timer->elapsed(); };
    buildLayout();
}

ReadingPaneController::~ReadingPaneController() {
    // The root has no parent, so nothing else would delete it; its child widgets go with it. Done
    // in the destructor's body, while the members its callbacks use still exist.
    delete root_.data();
}

void ReadingPaneController::buildLayout() {
    root_ = new ReadingPaneRootView;
    root_->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    root_->setWindowTitle(localizedString(QStringLiteral("Reading pane")));
    // Showing the pane must not take the keyboard focus from the window the user works in.
    root_->setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing only hides the window, since the controller goes on using the root and its children.
    root_->setAttribute(Qt::WA_DeleteOnClose, false);
    root_->setMinimumSize(kMinimumSize);
    root_->resize(kContentSize);
    root_->onAppearanceChange = [this] { applyPageColors(); };
    root_->onLayout = [this] { layoutRoot(); };
    // Keeps a pane the user closed from returning with the next read: present() does nothing while
    // the flag is set. orderOut() hides the pane without setting it.
    root_->onClose = [this] {
        userDismissed = true;
        return true;
    };

    textView_ = new ReadingTextView(root_);
    textView_->setMinimumMargin(32);
    textView_->setVerticalInset(16);
    textView_->setAccessibleName(localizedString(QStringLiteral("Reading text")));
    textView_->onWordClicked = [this](int offset) {
        if (onWordClicked)
            onWordClicked(offset);
    };
    // A new size wraps the text differently, so the word's boxes and with them the band have to be
    // found again.
    textView_->onFrameChange = [this] {
        lineFocusOverlay_->setGeometry(textView_->viewport()->rect());
        if (wordRange_)
            updateLineFocus(*wordRange_);
    };

    // Created after the text view because it is a child of that view's viewport.
    lineFocusOverlay_ = new LineFocusOverlay(textView_);
    lineFocusOverlay_->setGeometry(textView_->viewport()->rect());
    lineFocusOverlay_->hide();

    toolbarModel_.onAction = [this](const ReadingPaneAction& action) {
        if (onAction)
            onAction(action);
    };
    toolbarModel_.onPaperToggled = [this](bool on) { setPaper(on); };
    toolbar_ = new ReadingPaneToolbar(&toolbarModel_, root_);
    toolbar_->setLayoutDirection(interfaceLayoutDirection());

    separator_ = new QWidget(root_);
    separator_->setAutoFillBackground(true);
    separator_->hide();

    // Keys then scroll the text once the pane has the focus.
    textView_->setFocus();
    QScrollBar* bar = textView_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
        // The line marks that text has gone out of sight under the toolbar.
        separator_->setVisible(value > 1);
        // The band is kept in document coordinates, so its place in the view changes with each
        // scroll step.
        if (lineFocusOverlay_->isVisible())
            lineFocusOverlay_->update();
    });
    // Only the user's scrolling (wheel, keys, the bar itself) pauses the follow: a new text, a
    // relayout or a resize also moves the bar.
    connect(bar, &QScrollBar::actionTriggered, this, [this] {
        if (!isAutoScrolling_)
            lastManualScroll_ = clock();
    });
    // These two reach the toolbar, separator, text view and overlay, so they come after all of
    // them are made.
    layoutRoot();
    applyPageColors();
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
            &ReadingPaneController::followActiveWindow);
    // A dialog may come up without the focus (opened from the tray), and the pane's own moves
    // are where the user puts it.
    qApp->installEventFilter(this);
}

// Installed on the application, so it sees the events of every object. The type test comes first
// to keep that cheap, and each path returns false, so no event is swallowed.
bool ReadingPaneController::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move)
        return false;
    if (watched == root_.data()) {
        // A move to the spot place() chose is not remembered. Any other move while the pane is
        // visible is taken as the user's and kept under the name of the screen that holds the
        // pane's centre.
        if (type == QEvent::Move && root_->isVisible() && placedAt_ != root_->pos())
            if (const QScreen* screen = QGuiApplication::screenAt(root_->frameGeometry().center()))
                places_.insert(screen->name(), root_->pos());
        return false;
    }
    // isWidgetType() has to come before the casts, as the watched object can be any QObject.
    if (type != QEvent::Move && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->windowType() == Qt::Dialog &&
        static_cast<QWidget*>(watched)->isWindow() && root_ && root_->isVisible()) {
        // After the hide the dialog still counts as shown: looked at once it is gone.
        QMetaObject::invokeMethod(
            this, [this] { followActiveWindow(QGuiApplication::focusWindow()); },
            Qt::QueuedConnection);
    }
    return false;
}

bool ReadingPaneController::isFloating() const {
    return root_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Without a change nothing is sent to the window system.
void ReadingPaneController::setFloating(bool floating) {
    Qt::WindowFlags flags = root_->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, floating);
    if (flags == root_->windowFlags())
        return;
    // Told to the window system directly: setting a widget's flags would hide its window.
    root_->overrideWindowFlags(flags);
    // overrideWindowFlags() changes only the widget's own record, which isFloating() reads; the
    // QWindow passes the flags on. Before the first show there may be no handle yet.
    if (QWindow* window = root_->windowHandle())
        window->setFlags(flags);
}

// Above the user's other applications, the pane floats; while one of our own windows is in use it
// stands back, under that window where the two meet, so a click meant for it reaches it; while a
// dialog of ours is up it stands back under everything. A popup or menu changes nothing: its
// window keeps what it had.
void ReadingPaneController::followActiveWindow(QWindow* active) {
    // Tested first, because a dialog outranks whatever window has the focus.
    if (ownDialogShown(root_)) {
        setFloating(false);
        if (root_->isVisible())
            root_->lower();
        return;
    }
    // Null is let through: it means that no window of ours has the focus, so the pane is to float.
    // The pane's own window counts the same way.
    if (active && !isOwnOrdinaryWindow(active) && active != root_->windowHandle())
        return;
    const bool ownInUse = isOwnOrdinaryWindow(active) && active != root_->windowHandle();
    setFloating(!ownInUse);
    // Lowered only where the two overlap; beside the other window the pane keeps its place in the
    // stack.
    if (ownInUse && root_->isVisible() &&
        active->frameGeometry().intersects(root_->frameGeometry()))
        root_->lower();
}

// A read asked for the pane: in front, under our floating windows.
void ReadingPaneController::comeForward() {
    // With a dialog up, a read must not bring the pane forward; the usual rule puts it back
    // instead.
    if (ownDialogShown(root_)) {
        followActiveWindow(QGuiApplication::focusWindow());
        return;
    }
    setFloating(true);
    root_->raise();
    // raise() has just put the pane above these windows, so they are raised after it.
    for (QWidget* window : ownFloatingWindows(root_)) window->raise();
}

// On the screen of the read: our window in use, else the one under the pointer.
void ReadingPaneController::place() {
    QScreen* screen = nullptr;
    if (QWindow* active = QGuiApplication::focusWindow();
        isOwnOrdinaryWindow(active) && active != root_->windowHandle())
        screen = active->screen();
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Leaves out the space taken by panels and docks.
    const QRect visible = screen->availableGeometry();
    const QSize size = root_->frameGeometry().size();
    QPoint origin = places_.value(screen->name(), paneOrigin(visible, size));
    // right() is the last column inside, hence the + 1: on a screen 1920 wide, a pane of 640 may
    // start at 1280 at most. The max() keeps the upper bound from falling below the lower, which
    // std::clamp() forbids; a pane wider than the screen starts at its left edge.
    origin.setX(std::clamp(origin.x(), visible.left(),
                           std::max(visible.left(), visible.right() + 1 - size.width())));
    origin.setY(std::clamp(origin.y(), visible.top(),
                           std::max(visible.top(), visible.bottom() + 1 - size.height())));
    // Set before the move, since the event filter compares positions with it. It is read back at
    // the end because stepping aside or the window system may have put the pane elsewhere.
    placedAt_ = origin;
    root_->move(origin);
    keepClearOfOwnWindows(visible);
    placedAt_ = root_->pos();
}

void ReadingPaneController::keepClearOfOwnWindows(const QRect& visible) {
    if (!ownWindowFrames)
        return;
    // Taken once, before any move. A failed stepAside() changes nothing, so this frame also holds
    // for the second attempt.
    const QRect pane = root_->frameGeometry();
    QRect covered;
    for (const QRect& frame : ownWindowFrames())
        if (frame.intersects(pane))
            covered = covered.united(frame);
    if (covered.isNull())
        return;
    // The width of the window decorations, needed because resize() sets the inside while room is
    // measured for the whole frame.
    const int frameExtra = pane.width() - root_->width();
    // Clear of `area` on the side with more room inside `within`, narrowed down to the minimum
    // width if need be; false without such room.
    const auto stepAside = [&](const QRect& area, const QRect& within) {
        // On a screen 1920 wide with an area from 900 to 1599, there is room for 304 on the right
        // and 884 on the left. The left wins, and an undecorated pane of 640 goes to x 244, ending
        // 16 short of the area. With equal room the right is taken.
        const int roomRight = within.right() - area.right() - kClearance;
        const int roomLeft = area.left() - within.left() - kClearance;
        const bool right = roomRight >= roomLeft;
        const int room = std::max(roomRight, roomLeft) - frameExtra;
        if (room < root_->minimumWidth())
            return false;
        // Room for 600 narrows a pane of 640 to 600; less than the minimum of 520 has already been
        // turned down.
        const int width = std::min(room, root_->width());
        const int x =
            right ? area.right() + 1 + kClearance : area.left() - kClearance - width - frameExtra;
        const int clampedX = std::clamp(
            x, within.left(), std::max(within.left(), within.right() + 1 - width - frameExtra));
        if (width != root_->width())
            root_->resize(width, root_->height());
        placedAt_ = QPoint(clampedX, pane.top());
        root_->move(*placedAt_);
        return true;
    };
    // Beside them; else over them, but never over what the user reaches for there.
    if (stepAside(covered, visible))
        return;
    QRect controls;
    if (ownWindowControls)
        for (const QRect& part : ownWindowControls())
            if (part.intersects(pane))
                controls = controls.united(part);
    // The result is not needed: if there is no room beside the controls either, the pane stays
    // where place() put it.
    if (!controls.isNull())
        stepAside(controls, visible);
}

void ReadingPaneController::layoutRoot() {
    const int width = root_->width(), height = root_->height();
    const QSize hint = toolbar_->sizeHint();
    // Centred, with at least 76 left free on each side: in a window 640 wide the toolbar gets 488
    // at most.
    const int toolbarWidth = std::min(hint.width(), std::max(0, width - 2 * kToolbarSideInset));
    toolbar_->setGeometry((width - toolbarWidth) / 2, kToolbarCentreY - hint.height() / 2,
                          toolbarWidth, hint.height());
    separator_->setGeometry(0, kTextTop, width, 1);
    textView_->setGeometry(0, kTextTop, width, std::max(0, height - kTextTop));
    // The line lies on the top row of the text view, which would otherwise cover it.
    separator_->raise();
}

bool ReadingPaneController::isSeparatorVisible() const {
    // isVisible() would also be false while the whole pane is hidden; this asks only about the
    // line itself.
    return !separator_->isHidden();
}

bool ReadingPaneController::paperEnabled() const {
    return paperSwitch(*preferences_);
}

// Page and ink hang on the same switch and must change together, or text could end up in a colour
// meant for the other page.
QColor ReadingPaneController::currentPageColor() const {
    return paperEnabled() ? zrcolor::color(ZRColor::paper)
                          : systemColor(SystemColor::textBackground).current();
}

QColor ReadingPaneController::currentInkColor() const {
    return paperEnabled() ? zrcolor::color(ZRColor::ink)
                          : systemColor(SystemColor::label).current();
}

void ReadingPaneController::updateToolbar(const ReadingPaneConfiguration& c) {
    toolbarModel_.setFontName(c.fontName);
    toolbarModel_.setFontSize(c.fontSize);
    toolbarModel_.setFonts(c.fonts);
    toolbarModel_.setDyslexiaOn(c.dyslexiaOn);
    toolbarModel_.setLineFocusOn(c.lineFocusOn);
    toolbarModel_.setPaperOn(paperEnabled());
    // A new font name or other contents can change the toolbar's size hint, so it is centred
    // again.
    layoutRoot();
}

void ReadingPaneController::show(const QString& text, const ReadingPaneConfiguration& c) {
    const bool sameText = currentText_ && *currentText_ == text;
    currentText_ = text;
    configuration_ = c;
    // The ranges are offsets into the old text and mean nothing in a new one. Dropping the last
    // manual scroll lets a new text be followed at once.
    if (!sameText) {
        wordRange_.reset();
        sentenceRange_.reset();
        lastManualScroll_.reset();
    }
    updateToolbar(c);
    // Line focus comes with the dyslexia style; without one there is no dimming.
    lineFocusEnabled_ = c.dyslexia && c.dyslexia->lineFocus;
    // The old band belongs to the old layout. For an unchanged text applyHighlight() sets it again
    // below.
    lineFocusOverlay_->setBand(std::nullopt);
    lineFocusOverlay_->setVisible(lineFocusEnabled_);

    const PaneText pane = makePaneText(text, c.font, c.dyslexia, currentInkColor());
    QScrollBar* bar = textView_->verticalScrollBar();
    // Read before setText(), which does not keep the scroll position.
    const int scrolled = bar->value();
    textView_->clearHighlight(false);
    textView_->setText(pane.text);
    textView_->setMeasureWidth(ReadingTextView::measureSample(pane.measureFont, pane.measureKern));
    textView_->contentInsets();
    layoutRoot();
    lineFocusOverlay_->setGeometry(textView_->viewport()->rect());
    if (sameText) {
        // A new style of the same text stays where the reader was, not back at the top.
        textView_->document()->documentLayout()->documentSize();
        // Asking for the document size above finishes the layout, so maximum() already fits the
        // new style. The clamp matters when a smaller font has made the text shorter than the old
        // position.
        bar->setValue(std::clamp(scrolled, bar->minimum(), bar->maximum()));
        applyHighlight(false);
    }
}

// The two ranges are treated differently: a word outside the text drops the whole call and the
// earlier mark stays, while a sentence that ends past the text is dropped alone. In a text of 10
// characters a word may end at 10 but not at 11.
void ReadingPaneController::highlight(const TextRange& word, std::optional<TextRange> sentence) {
    const int length = int(textView_->text().size());
    if (word.location < 0 || word.end() > length)
        return;
    wordRange_ = word;
    sentenceRange_ = sentence && sentence->end() <= length ? sentence : std::nullopt;
    applyHighlight(true);
}

void ReadingPaneController::applyHighlight(bool scroll) {
    std::optional<HighlightPolicy::Palette> palette;
    if (root_) {
        // Has to be the same pair of colours the page is drawn with, as the palette's contrast is
        // worked out against them. Made anew on each call, it picks up a changed highlight colour,
        // paper switch or appearance.
        const KitColor page = paperEnabled() ? zrcolor::nsColor(ZRColor::paper)
                                             : systemColor(SystemColor::textBackground);
        const KitColor ink =
            paperEnabled() ? zrcolor::nsColor(ZRColor::ink) : systemColor(SystemColor::label);
        palette = HighlightPolicy::palette(
            HighlightPolicy::color(configuration_ ? std::optional(configuration_->highlightHex)
                                                  : std::nullopt),
            HighlightPolicy::Backdrop::page(page, ink), ZRAppearance::shared().variant());
    }
    textView_->highlight(wordRange_, sentenceRange_, palette);
    if (!wordRange_)
        return;
    // A mere change of colours or style passes false and does not move the page under the reader.
    if (scroll)
        scrollToWord(*wordRange_);
    updateLineFocus(*wordRange_);
}

void ReadingPaneController::scrollToWord(const TextRange& range) {
    // After a scroll by the user the follow rests for kManualScrollPauseMs; the words are still
    // marked meanwhile.
    if (lastManualScroll_ && clock() - *lastManualScroll_ < kManualScrollPauseMs)
        return;
    const QList<QRectF> boxes = textView_->rectsForRange(range);
    if (boxes.isEmpty())
        return;
    QRectF r;
    // A word broken over two lines has several boxes; it is their common middle that is centred.
    for (const QRectF& b : boxes) r = r.isNull() ? b : r.united(b);
    QScrollBar* bar = textView_->verticalScrollBar();
    // A word centred at 900 in a view 440 high asks for a scroll value of 680. Near the start or
    // end of the text the clamp wins, and the word sits off centre.
    const int target = qRound(r.center().y() - textView_->viewport()->height() / 2.0);
    isAutoScrolling_ = true;
    bar->setValue(std::clamp(target, bar->minimum(), bar->maximum()));
    isAutoScrolling_ = false;
}

void ReadingPaneController::updateLineFocus(const TextRange& range) {
    if (!lineFocusEnabled_)
        return;
    lineFocusOverlay_->setGeometry(textView_->viewport()->rect());
    const QList<QRectF> boxes = textView_->rectsForRange(range);
    if (boxes.isEmpty()) {
        lineFocusOverlay_->setBand(std::nullopt);
        return;
    }
    // Only the first box counts, so a word broken over two lines leaves the upper one clear. A box
    // from 500 to 520 gives a band from 496 to 524.
    const QRectF& first = boxes.first();
    lineFocusOverlay_->setBand(
        QRectF(0, first.top() - 4, textView_->viewport()->width(), first.height() + 8));
}

void ReadingPaneController::setPaper(bool on) {
    // Stored first, because show() and applyPageColors() read the switch back through
    // paperEnabled().
    preferences_->setValue(QLatin1String(kReadingPanePaperKey), on);
    toolbarModel_.setPaperOn(on);
    // The ink is part of the text's character formats, so the text has to be built again; the page
    // colour alone would not change it.
    if (currentText_ && configuration_)
        show(*currentText_, *configuration_);
    applyPageColors();
}

void ReadingPaneController::applyPageColors() {
    const QColor page = currentPageColor();
    root_->setPageColor(page);
    textView_->setBackgroundColor(page);
    lineFocusOverlay_->setPageColor(page);
    QPalette line = separator_->palette();
    line.setColor(QPalette::Window, zrcolor::color(ZRColor::separator));
    separator_->setPalette(line);
    // Last, so the marks are matched to the page just set; it also runs before any text is shown,
    // when there is no word yet.
    applyHighlight(false);
}

void ReadingPaneController::present() {
    if (userDismissed)
        return;
    // A pane already on screen is not placed again, so it does not move away from where the user
    // has it.
    if (root_->isHidden())
        place();
    hasPositioned_ = true;
    root_->show();
    // After show(), as raising and lowering only matter for a window that is on screen.
    comeForward();
}

void ReadingPaneController::orderOut() {
    root_->hide();
}

}  // namespace zeto
