/*
 * Turns Qt's button events into one four-flag state that subclasses draw from, and gives the kit's
 * buttons and marked labels their accessible interfaces. Most event handlers let QAbstractButton
 * act first and then call refresh(), which works out the state, shows or hides the focus ring,
 * reports a change and repaints. Hover is the one flag stored here; the rest are read from the
 * button, so reading them before the base handler would give old values. A screen reader comes in
 * through controlFactory instead, which has to be installed before an interface is first asked
 * for.
 */
#include "designkit/ZRControl.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

#include "designkit/ZRFocusRing.h"

namespace zeto {
namespace {

// Qt's own button interface toggles a checkable button for a screen reader's action without
// clicking it, so a row, segment, swatch or card would change its look and choose nothing. This
// one presents the same button or check box, and its action clicks as the pointer does. It
// serves every control, checkable or not: the interface is made once, often before a subclass
// has made itself checkable.
class ControlAccessible : public QAccessibleWidget {
public:
    explicit ControlAccessible(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessible::Role role() const override {
        // The page check comes first, because such a row is checkable too and would otherwise be
        // announced as a radio button or check box.
        if (!button()->isCheckable() || selectsPage())
            return QAccessible::Button;
        return button()->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // Must agree with role(): a page row reports selected, a check or radio button reports
        // checked, and a plain button neither.
        if (selectsPage()) {
            s.selectable = true;
            s.selected = button()->isChecked();
        } else if (button()->isCheckable()) {
            s.checkable = true;
            s.checked = button()->isChecked();
        }
        s.pressed = button()->isDown();
        return s;
    }

    QString text(QAccessible::Text t) const override {
        // An explicit accessible name wins. Without one, "Save && &Quit" is read as "Save & Quit":
        // each match uses up the "&" and keeps the character after it, so the second "&" of a pair
        // survives.
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            if (!name.isEmpty())
                return name;
            // A mnemonic's "&" is not read; "&&" is one "&".
            return button()->text().replace(QRegularExpression(QStringLiteral("&(.)")),
                                            QStringLiteral("\\1"));
        }
        if (t == QAccessible::Accelerator)
            return QKeySequence::mnemonic(button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    // The action offered here has to be one that doAction() handles; a disabled control offers
    // neither press nor toggle.
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << (button()->isCheckable() && !selectsPage() ? toggleAction() : pressAction());
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (!widget()->isEnabled())
            return;
        // click() emits clicked at once, while animateClick() shows the button pressed for a
        // moment first. A clicked handler may free the button, so nothing here touches it after
        // either call.
        if (action == toggleAction())
            button()->click();
        else if (action == pressAction() && selectsPage())
            button()->click();
        else if (action == pressAction())
            button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The cast holds because the constructor accepts nothing but a QAbstractButton.
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    // A row that shows a page: a button whose check is its selection, not a check box.
    bool selectsPage() const { return widget()->property(kAccessibleSelectsPage).toBool(); }
};

// A text marked as a heading, so that a screen reader can jump to it.
class HeadingAccessible : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Heading) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? static_cast<QLabel*>(widget())->text() : name;
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* controlFactory(const QString&, QObject* object) {
    if (auto* control = qobject_cast<ZRControl*>(object))
        return new ControlAccessible(control);
    if (auto* label = qobject_cast<QLabel*>(object);
        label && label->property(kAccessibleHeading).toBool())
        return new HeadingAccessible(label);
    // Null passes the object on to the factories installed earlier and then to Qt's own interface,
    // which is what an unmarked label gets.
    return nullptr;
}

}  // namespace

void markAccessibleHeading(QWidget* label) {
    installControlAccessibility();
    // The property is set before the query below, since the query may itself create the interface.
    // One created now is already a heading and is kept; only an older one with another role is
    // dropped.
    label->setProperty(kAccessibleHeading, true);
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(label);
        made && made->role() != QAccessible::Heading)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void installControlAccessibility() {
    // A static's initialiser runs once, so every control's constructor can call this without
    // installing the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(controlFactory);
        return true;
    }();
    (void)installed;
}

ZRControl::ZRControl(QWidget* parent) : QAbstractButton(parent) {
    installControlAccessibility();
    // A mouse click does not take focus, so clicking a control does not bring up its ring.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Starting from the real state keeps the first refresh() from reporting a change that never
    // happened.
    last_ = controlState();
}

ZRControlState ZRControl::controlState() const {
    // A forced state replaces all four flags, even isEnabled. Hover is still tracked underneath,
    // so clearing it returns to the true state.
    if (forced_)
        return *forced_;
    return {hovered_, isDown(), hasFocus(), isEnabled()};
}

void ZRControl::setForcedState(std::optional<ZRControlState> state) {
    forced_ = state;
    refresh();
}

void ZRControl::refresh() {
    const ZRControlState now = controlState();
    // The ring is made on first focus, so a control that is never focused has none. Its callback
    // asks for shape and rectangle anew, through the subclass's overrides.
    if (now.isFocused && !ring_)
        ring_ = new ZRFocusRing(this, [this] { return std::make_pair(focusShape(), focusRect()); });
    if (ring_)
        ring_->setShown(now.isFocused);
    if (now != last_) {
        // Stored before the hook runs, so a refresh() caused by the hook does not report the same
        // change again.
        last_ = now;
        controlStateChanged();
    }
    update();
}

void ZRControl::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    QAbstractButton::enterEvent(event);
    refresh();
}

void ZRControl::leaveEvent(QEvent* event) {
    hovered_ = false;
    QAbstractButton::leaveEvent(event);
    refresh();
}

void ZRControl::focusInEvent(QFocusEvent* event) {
    const QPointer<ZRControl> alive(this);
    QAbstractButton::focusInEvent(event);
    if (alive)
        refresh();
}

void ZRControl::focusOutEvent(QFocusEvent* event) {
    const QPointer<ZRControl> alive(this);
    // The base class may also release a held button here and emit released, so the pressed flag
    // can drop together with focus.
    QAbstractButton::focusOutEvent(event);
    if (alive)
        refresh();
}

void ZRControl::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    // Of the changes delivered here, only this one alters a flag.
    if (event->type() == QEvent::EnabledChange)
        refresh();
}

void ZRControl::mousePressEvent(QMouseEvent* event) {
    const QPointer<ZRControl> alive(this);
    QAbstractButton::mousePressEvent(event);
    if (alive)
        refresh();
}

void ZRControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPointer<ZRControl> alive(this);
    // Emits released and clicked. If a handler deletes the control, say by closing its panel, the
    // pointer turns null and refresh() is skipped.
    QAbstractButton::mouseReleaseEvent(event);
    if (alive)
        refresh();
}

void ZRControl::mouseMoveEvent(QMouseEvent* event) {
    const QPointer<ZRControl> alive(this);
    // Dragging off the button while holding it lifts the pressed state, and dragging back restores
    // it.
    QAbstractButton::mouseMoveEvent(event);
    if (alive)
        refresh();
}

void ZRControl::keyPressEvent(QKeyEvent* event) {
    const QPointer<ZRControl> alive(this);
    // Space presses the button without the pointer, so keys can change isDown() too.
    QAbstractButton::keyPressEvent(event);
    if (alive)
        refresh();
}

void ZRControl::keyReleaseEvent(QKeyEvent* event) {
    const QPointer<ZRControl> alive(this);
    QAbstractButton::keyReleaseEvent(event);
    if (alive)
        refresh();
}

}  // namespace zeto
