/*
 * Draws the pane's row of controls and turns presses into requests. State flows one way: the
 * model's setters emit changed(), the toolbar's refresh() copies the whole model into the buttons,
 * label and font menu, and a click only calls a callback on the model, with no control altering
 * its own state. A switch therefore moves only after whoever handles the callback has written the
 * new value back to the model. The small painted widgets supply their own look, and the
 * accessibility class presents the row to assistive technology.
 */
#include "highlight/ReadingPaneToolbar.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <cmath>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"

namespace zeto {
namespace {

constexpr int kButtonSide = 28;
constexpr qreal kCornerRadius = 7;
// The limits lie between whole sizes, so a fractional size has a definite side: 19 can still
// shrink and 18 cannot, 43 can still grow and 44 cannot.
constexpr double kSmallestEnabledAbove = 18.5;
constexpr double kLargestEnabledBelow = 43.5;
constexpr int kChevronSide = 10;
constexpr int kChevronGap = 3;
constexpr int kChevronEndInset = 4;
// Width kept at the trailing edge: 3 + 10 + 4 = 17. Both sizeHint() and paintEvent() subtract or
// add this same sum, so the name and the chevron cannot overlap.
constexpr int kChevronRoom = kChevronGap + kChevronSide + kChevronEndInset;
constexpr int kLabelInset = 4;
constexpr int kIconGap = 4;

// The row as assistive technologies see it: one container of its controls, without the size
// text, which the two size buttons already carry (a label with no name would be read by its text).
class ToolbarAccessible : public QAccessibleWidget {
public:
    explicit ToolbarAccessible(ReadingPaneToolbar* bar) : QAccessibleWidget(bar) {}
    int childCount() const override { return int(controls().size()); }
    // An index outside the list gives null, as Qt expects of child().
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> list = controls();
        return index >= 0 && index < list.size()
                   ? QAccessible::queryAccessibleInterface(list[index])
                   : nullptr;
    }
    // Gives -1 for null and for an object that is not among the controls.
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(controls().indexOf(child->object())) : -1;
    }

private:
    // Built afresh on every call, so there is no stored list to go stale. The order is that of
    // creation, not of the layout, and childCount(), child() and indexOfChild() must all use this
    // list for their indices to agree.
    QList<QWidget*> controls() const {
        auto* bar = static_cast<ReadingPaneToolbar*>(widget());
        QList<QWidget*> out;
        for (QObject* o : bar->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow() && w != bar->sizeText())
                out.append(w);
        return out;
    }
};

// Qt asks each installed factory in turn, so null for other objects leaves them to the rest. The
// object's type decides; the class name passed in is ignored.
QAccessibleInterface* toolbarFactory(const QString&, QObject* object) {
    if (auto* bar = qobject_cast<ReadingPaneToolbar*>(object))
        return new ToolbarAccessible(bar);
    return nullptr;
}

// The thin vertical separator between groups.
class PaneToolDivider : public QWidget {
public:
    // Nine wide for a line of one: 4 clear, 1 drawn, 4 clear. The rectangle in paintEvent()
    // depends on this fixed size.
    explicit PaneToolDivider(QWidget* parent) : QWidget(parent) { setFixedSize(9, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(4, 0, 1, 16), zrcolor::color(ZRColor::separator));
    }
};

}  // namespace

// Like the setters below, returns early on an equal value, because each changed() makes the
// toolbar refresh completely, font menu included. Several setters called in a row cause one
// refresh for each value that differs.
void ReadingPaneToolbarModel::setFontName(const QString& name) {
    if (name == fontName_)
        return;
    fontName_ = name;
    emit changed();
}

void ReadingPaneToolbarModel::setFontSize(double size) {
    if (size == fontSize_)
        return;
    fontSize_ = size;
    emit changed();
}

// Compares names, labels and order, so a relabelled or reordered list counts as a change. The
// current font name need not be in the list.
void ReadingPaneToolbarModel::setFonts(const QList<ReadingPaneFontChoice>& fonts) {
    if (fonts == fonts_)
        return;
    fonts_ = fonts;
    emit changed();
}

void ReadingPaneToolbarModel::setDyslexiaOn(bool on) {
    if (on == dyslexiaOn_)
        return;
    dyslexiaOn_ = on;
    emit changed();
}

void ReadingPaneToolbarModel::setLineFocusOn(bool on) {
    if (on == lineFocusOn_)
        return;
    lineFocusOn_ = on;
    emit changed();
}

void ReadingPaneToolbarModel::setPaperOn(bool on) {
    if (on == paperOn_)
        return;
    paperOn_ = on;
    emit changed();
}

// Rounds before the cast, which alone would cut the fraction off: 26.6 gives 27, not 26. The
// stored size keeps its fraction.
QString ReadingPaneToolbarModel::sizeLabel() const {
    return formatted(localizedString(QStringLiteral("%d pt")), {int(std::round(fontSize_))});
}

// The first match wins if two choices share a name.
QString ReadingPaneToolbarModel::currentFontLabel() const {
    for (const ReadingPaneFontChoice& choice : fonts_)
        if (choice.name == fontName_)
            return choice.label;
    return fontName_;
}

// The arguments are moved into the members, so the body must read label_ and not the emptied
// label.
PaneToolButton::PaneToolButton(QString symbol, QString label, QWidget* parent)
    : QAbstractButton(parent),
      symbol_(std::move(symbol)),
      label_(std::move(label)),
      hover_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)) {
    setFixedSize(kButtonSide, kButtonSide);
    // Reached with Tab but not focused by a click, so pressing a button leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(label_);
    setToolTip(label_);
    setCursor(Qt::ArrowCursor);
}

QSize PaneToolButton::sizeHint() const {
    return QSize(kButtonSide, kButtonSide);
}

void PaneToolButton::setSymbol(const QString& symbol) {
    if (symbol == symbol_)
        return;
    symbol_ = symbol;
    update();
}

void PaneToolButton::setOn(std::optional<bool> on) {
    on_ = on;
    // A switch reads as one to assistive technology; its state is the model's.
    setCheckable(on.has_value());
    // Must follow setCheckable(), since Qt ignores setChecked() on a button that is not checkable.
    setChecked(on.value_or(false));
    update();
}

void PaneToolButton::setValue(const QString& value) {
    setAccessibleDescription(value);
}

// Without a help text the tooltip goes back to the label, which undoes an earlier explanation.
void PaneToolButton::setHelp(const std::optional<QString>& help) {
    setToolTip(help.value_or(label_));
}

void PaneToolButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    hover_->setTarget(1.0);
    QAbstractButton::enterEvent(event);
}

void PaneToolButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    hover_->setTarget(0.0);
    QAbstractButton::leaveEvent(event);
}

// The first state that applies wins: on, then pressed, then hover. Hover fades with the animated
// value, so halfway in, at 0.5, the factor is 0.7 * 0.5 = 0.35. A disabled button gets no hover
// fill even if the pointer is over it.
QColor PaneToolButton::fillColor() const {
    const bool on = on_.value_or(false);
    if (on)
        return zrcolor::color(ZRColor::accentSoft, isDown() ? 0.7 : 1.0);
    if (isDown())
        return zrcolor::color(ZRColor::surfaceSunk);
    if (isEnabled() && hover_->real() > 0)
        return zrcolor::color(ZRColor::surfaceSunk, 0.7 * hover_->real());
    return Qt::transparent;
}

void PaneToolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing so that the fill, symbol and focus ring all dim together when
    // disabled.
    p.setOpacity(isEnabled() ? 1.0 : 0.35);
    const QRectF r = rect();
    const ZRShape shape = ZRShape::rounded(kCornerRadius);
    zrpaint::fill(p, r, shape, fillColor());
    const QColor content =
        zrcolor::color(on_.value_or(false) ? ZRColor::link : ZRColor::inkSecondary);
    const qreal side = zrsymbol::sideForFont(textstyle::pixelSize(ZRTextStyle::headline));
    zrsymbol::paint(p, QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
                    symbol_, content);
    if (hasFocus())
        zrpaint::focusRing(p, r, shape);
}

PaneMenuButton::PaneMenuButton(QWidget* parent) : QToolButton(parent) {}

// The icon, the name and the chevron from the leading edge, as the left-to-right button has them;
// painted mirrored in a right-to-left one. The name's room is its own advance, so the space
// before the chevron is the same whichever way it runs (the style's label leaves two spaces of
// slack, at the far side of the text in one direction only).
QRect PaneMenuButton::iconRect() const {
    const QSize side = iconSize();
    return {kLabelInset, (height() - side.height()) / 2, side.width(), side.height()};
}

// Adds up the same pieces paintEvent() lays out. With a 16 wide icon and a name measuring 50.2,
// rounded up to 51, the width is 4 + 16 + 4 + 51 + 17 = 92. Rounding down could make the name lose
// its last letter to an ellipsis.
QSize PaneMenuButton::sizeHint() const {
    const int name = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text())));
    return {kLabelInset + iconSize().width() + kIconGap + name + kChevronRoom,
            QToolButton::sizeHint().height()};
}

// Equal to the preferred size, so a layout does not squeeze the name to make room.
QSize PaneMenuButton::minimumSizeHint() const {
    return sizeHint();
}

QRect PaneMenuButton::chevronRect() const {
    const QRect logical(width() - kChevronEndInset - kChevronSide, (height() - kChevronSide) / 2,
                        kChevronSide, kChevronSide);
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

void PaneMenuButton::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Stops the style from drawing its own menu arrow; the chevron is painted below instead.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    // The panel, its hover and press and the focus ring span the whole button.
    option.text.clear();
    option.icon = QIcon();
    p.drawComplexControl(QStyle::CC_ToolButton, option);

    const Qt::LayoutDirection direction = layoutDirection();
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    icon().paint(&p, QStyle::visualRect(direction, rect(), iconRect()), Qt::AlignCenter, mode);
    // QRect::right() is the last column inside the rectangle, hence the + 1. For a 16 wide icon
    // the name starts at 19 + 1 + 4 = 24, and a width of 92 leaves it 92 - 17 - 24 = 51.
    const int nameStart = iconRect().right() + 1 + kIconGap;
    // Clamped at zero so that a very narrow button gives an empty rectangle, not a negative width.
    const QRect name(nameStart, 0, std::max(0, width() - kChevronRoom - nameStart), height());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, name.width());
    p.setFont(font());
    // Names the palette group outright, so the name keeps its active colour while the window is
    // inactive.
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The alignment is already mirrored here, and AlignAbsolute keeps Qt from mirroring it a
    // second time in a right-to-left layout.
    p.drawText(QStyle::visualRect(direction, rect(), name),
               int(QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignVCenter)) |
                   Qt::AlignAbsolute | Qt::TextSingleLine,
               shown);

    p.setRenderHint(QPainter::Antialiasing);
    // Set only after the icon and name, which have their own disabled look and would otherwise be
    // dimmed twice.
    p.setOpacity(isEnabled() ? 1.0 : 0.35);
    zrsymbol::paint(p, chevronRect(), QStringLiteral("chevron.down"),
                    palette().color(QPalette::ButtonText));
}

// The model is not owned and is used without a null check, so it must be valid for as long as the
// toolbar responds to clicks or refreshes.
ReadingPaneToolbar::ReadingPaneToolbar(ReadingPaneToolbarModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    // A function-local static runs its initializer once, so the factory is installed with the
    // first toolbar and not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(toolbarFactory);
        return true;
    }();
    (void)factoryInstalled;
    setAccessibleName(localizedString(QStringLiteral("Reading pane controls")));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(4);

    smaller_ = new PaneToolButton(QStringLiteral("minus"),
                                  localizedString(QStringLiteral("Smaller text")), this);
    connect(smaller_, &QAbstractButton::clicked, this,
            [this] { act(ReadingPaneAction::smaller()); });
    size_ = new QLabel(this);
    size_->setFont(textstyle::font(ZRTextStyle::mono));
    size_->setMinimumWidth(40);
    size_->setAlignment(Qt::AlignCenter);
    larger_ = new PaneToolButton(QStringLiteral("plus"),
                                 localizedString(QStringLiteral("Larger text")), this);
    connect(larger_, &QAbstractButton::clicked, this, [this] { act(ReadingPaneAction::larger()); });

    fontMenu_ = new PaneMenuButton(this);
    fontMenu_->setPopupMode(QToolButton::InstantPopup);
    fontMenu_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fontMenu_->setAutoRaise(true);
    fontMenu_->setFont(textstyle::font(ZRTextStyle::callout));
    fontMenu_->setToolTip(localizedString(QStringLiteral("Pane font")));
    fontMenu_->setAccessibleName(localizedString(QStringLiteral("Pane font")));
    fontMenu_->setMenu(new QMenu(fontMenu_));

    dyslexia_ = new PaneToolButton(QStringLiteral("eyeglasses"),
                                   localizedString(QStringLiteral("Dyslexia mode")), this);
    // Asks for the opposite of the model's state, not the button's, because a click does not flip
    // the button.
    connect(dyslexia_, &QAbstractButton::clicked, this,
            [this] { act(ReadingPaneAction::dyslexia(!model_->dyslexiaOn())); });
    lineFocus_ = new PaneToolButton(QStringLiteral("text.line.first.and.arrowtriangle.forward"),
                                    localizedString(QStringLiteral("Line focus")), this);
    connect(lineFocus_, &QAbstractButton::clicked, this,
            [this] { act(ReadingPaneAction::lineFocus(!model_->lineFocusOn())); });
    paper_ = new PaneToolButton(QStringLiteral("doc.text.fill"),
                                localizedString(QStringLiteral("Paper background")), this);
    // Paper has its own callback because ReadingPaneAction has no kind for it.
    connect(paper_, &QAbstractButton::clicked, this, [this] {
        if (model_->onPaperToggled)
            model_->onPaperToggled(!model_->paperOn());
    });

    row->addWidget(smaller_);
    row->addWidget(size_);
    row->addWidget(larger_);
    row->addWidget(new PaneToolDivider(this));
    row->addWidget(fontMenu_);
    row->addWidget(new PaneToolDivider(this));
    row->addWidget(dyslexia_);
    row->addWidget(lineFocus_);
    row->addWidget(paper_);

    connect(model_, &ReadingPaneToolbarModel::changed, this, [this] { refresh(); });
    // The icons are pixmaps and the text colours are palette entries, both fixed when made, so a
    // change of appearance has to produce them again.
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this, [this] { refresh(); });
    // Comes last because it uses every control created above.
    refresh();
}

// Calling an empty std::function throws, so without a handler the request is dropped.
void ReadingPaneToolbar::act(const ReadingPaneAction& action) {
    if (model_->onAction)
        model_->onAction(action);
}

QList<std::pair<QString, bool>> ReadingPaneToolbar::fontMenuItems() const {
    QList<std::pair<QString, bool>> out;
    for (const ReadingPaneFontChoice& choice : model_->fonts())
        out.append({choice.label, choice.name == model_->fontName()});
    return out;
}

// An index out of range does nothing. Menu items carry their position in the list, which stays
// right because every change of the list rebuilds the menu.
void ReadingPaneToolbar::chooseFont(int index) {
    const QList<ReadingPaneFontChoice> fonts = model_->fonts();
    if (index >= 0 && index < fonts.size())
        act(ReadingPaneAction::font(fonts[index].name));
}

// Rewrites every control from the model without tracking what changed, so it can run at any time
// and repeated runs end in the same state.
void ReadingPaneToolbar::refresh() {
    const QString sizeLabel = model_->sizeLabel();
    smaller_->setEnabled(model_->fontSize() > kSmallestEnabledAbove);
    smaller_->setValue(sizeLabel);
    larger_->setEnabled(model_->fontSize() < kLargestEnabledBelow);
    larger_->setValue(sizeLabel);
    size_->setText(sizeLabel);
    QPalette tertiary = size_->palette();
    tertiary.setColor(QPalette::WindowText, zrcolor::color(ZRColor::inkTertiary));
    size_->setPalette(tertiary);

    const QString fontLabel = model_->currentFontLabel();
    fontMenu_->setText(fontLabel);
    fontMenu_->setAccessibleDescription(fontLabel);
    const qreal side = zrsymbol::sideForFont(textstyle::pixelSize(ZRTextStyle::callout));
    // The pixmap is sized in device pixels: a side of 14.6 rounds to 15 and becomes 30 at a ratio
    // of 2. With the ratio set before painting, the symbol is still drawn in logical units.
    const QSize iconSize = QSize(qRound(side), qRound(side)) * devicePixelRatioF();
    QPixmap icon(iconSize);
    icon.setDevicePixelRatio(devicePixelRatioF());
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing);
        zrsymbol::paint(p, QRectF(0, 0, side, side), QStringLiteral("textformat"),
                        zrcolor::color(ZRColor::inkSecondary));
    }
    fontMenu_->setIcon(QIcon(icon));
    QPalette secondary = fontMenu_->palette();
    secondary.setColor(QPalette::ButtonText, zrcolor::color(ZRColor::inkSecondary));
    fontMenu_->setPalette(secondary);
    QMenu* menu = fontMenu_->menu();
    // Emptied first, since the loop below appends the full list each time.
    clearMenu(menu);
    const QList<ReadingPaneFontChoice> fonts = model_->fonts();
    for (int i = 0; i < fonts.size(); ++i) {
        QAction* item = menu->addAction(fonts[i].label);
        item->setData(fonts[i].name);
        if (fonts[i].name == model_->fontName()) {
            QPixmap check(icon.size());
            check.setDevicePixelRatio(devicePixelRatioF());
            check.fill(Qt::transparent);
            QPainter p(&check);
            zrsymbol::paint(p, QRectF(0, 0, side, side), QStringLiteral("checkmark"),
                            zrcolor::color(ZRColor::ink));
            item->setIcon(QIcon(check));
        }
        // Captures the position, not the font, so a click takes the same path as a direct call to
        // chooseFont().
        connect(item, &QAction::triggered, this, [this, i] { chooseFont(i); });
    }

    dyslexia_->setOn(model_->dyslexiaOn());
    // Line focus shows as on only together with dyslexia mode, while the model keeps its own
    // value. With line focus on and dyslexia off, the button is off, disabled and explains why in
    // its tooltip; turning dyslexia on shows it as on again.
    lineFocus_->setOn(model_->lineFocusOn() && model_->dyslexiaOn());
    lineFocus_->setEnabled(model_->dyslexiaOn());
    lineFocus_->setHelp(model_->dyslexiaOn()
                            ? std::nullopt
                            : std::optional<QString>(localizedString(
                                  QStringLiteral("Line focus works in dyslexia mode."))));
    paper_->setSymbol(model_->paperOn() ? QStringLiteral("doc.text.fill")
                                        : QStringLiteral("doc.text"));
    paper_->setOn(model_->paperOn());
    update();
}

}  // namespace zeto
