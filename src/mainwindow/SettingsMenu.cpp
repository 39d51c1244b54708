/*
 * Draws a drop-down field and runs the menu behind it, with the bound selection as the one record
 * of what is chosen. A click builds a fresh menu from the titles, a triggered item goes through
 * choose into the binding, and refresh then reads the binding back into the button's text. Nothing
 * here watches the binding, so code that changes the value elsewhere must call refresh.
 */
#include "mainwindow/SettingsMenu.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"
#include "designkit/WindowHosting.h"

namespace zeto {
namespace {
constexpr int kChevron = 10;
constexpr int kInset = 10;
}  // namespace

SettingsPopUpButton::SettingsPopUpButton(QWidget* parent) : ZRControl(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsPopUpButton::sizeHint() const {
    const QFontMetrics metrics(textstyle::font(ZRTextStyle::body));
    // The 8 is the gap between title and chevron, so a 60-pixel title asks for 60 + 20 + 10 + 8 =
    // 98. paintEvent reserves the same sum and must change with it.
    return {metrics.horizontalAdvance(text()) + 2 * kInset + kChevron + 8,
            std::max(26, metrics.height() + 8)};
}

void SettingsPopUpButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZRControlState state = controlState();
    // Disabled wins over pressed: the pressed dimming applies only to an enabled button.
    painter.setOpacity(state.isEnabled ? (state.isPressed ? 0.7 : 1.0) : 0.4);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    zrpaint::fill(painter, frame, ZRShape::rounded(6), zrcolor::color(ZRColor::surface));
    zrpaint::innerBorder(
        painter, frame, ZRShape::rounded(6),
        zrcolor::color(state.isHovered ? ZRColor::inkTertiary : ZRColor::separator));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRect textRect = rect().adjusted(kInset, 0, -(kInset + kChevron + 8), 0);
    QRectF chevron(width() - kInset - kChevron, (height() - kChevron) / 2.0, kChevron, kChevron);
    // Custom painting is not mirrored by Qt, so right-to-left swaps the sides by hand: chevron at
    // x = 10, text from x = 28.
    if (rtl) {
        textRect = rect().adjusted(kInset + kChevron + 8, 0, -kInset, 0);
        chevron.moveLeft(kInset);
    }
    painter.setFont(textstyle::font(ZRTextStyle::body));
    painter.setPen(zrcolor::color(ZRColor::ink));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text());
    zrsymbol::paint(painter, chevron, QStringLiteral("chevron.down"),
                    zrcolor::color(ZRColor::inkSecondary));
}

SettingsMenu::SettingsMenu(const QStringList& titles, ZRBinding<int> selection,
                           const QString& label, QWidget* parent)
    : QWidget(parent), titles_(titles), selection_(std::move(selection)) {
    auto* slot = new QHBoxLayout(this);
    slot->setContentsMargins(0, 0, 0, 0);
    slot->addStretch(1);
    button_ = new SettingsPopUpButton(this);
    button_->setAccessibleName(label);
    slot->addWidget(button_, 0, Qt::AlignVCenter);
    setFixedWidth(kSlotWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        QMenu* menu = makeMenu();
        // popup returns at once, so the menu has to free itself; otherwise each click would leave
        // one more child behind until this widget dies.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(button_->mapToGlobal(QPoint(0, button_->height())));
    });
    refresh();
}

int SettingsMenu::selectedIndex() const {
    return selection_.get ? selection_.get() : -1;
}

void SettingsMenu::refresh() {
    const int index = selectedIndex();
    button_->setText(index >= 0 && index < titles_.size() ? titles_[index] : QString());
    // A new title changes the size hint, and the layout has to be told to ask for it again.
    button_->updateGeometry();
}

void SettingsMenu::choose(int index) {
    // An index out of range writes nothing, yet the refresh below still runs.
    if (selection_.set && index >= 0 && index < titles_.size())
        selection_.set(index);
    refresh();
}

QMenu* SettingsMenu::makeMenu() {
    auto* menu = new QMenu(this);
    appLanguageEnvironment(menu);
    auto* group = new QActionGroup(menu);
    const int chosen = selectedIndex();
    for (int i = 0; i < titles_.size(); ++i) {
        QAction* action = menu->addAction(titles_[i]);
        action->setCheckable(true);
        action->setChecked(i == chosen);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { choose(i); });
    }
    return menu;
}

}  // namespace zeto
