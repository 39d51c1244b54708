/*
 * Builds the button row under a page and keeps it in step with the model and the navigator.
 * Presses and shortcuts go out through the navigator's callbacks; changes come back as the model's
 * changed or the navigator's chromeChanged signal, and both end in refresh(). The navigator is a
 * raw pointer used without a check, so it must be non-null and outlive the footer, while the model
 * may be null or go away earlier.
 */
#include "setup/SetupFooter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>

#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "setup/SetupNavigator.h"
#include "setup/SetupStepModel.h"

namespace zeto {
namespace {

class Rule : public QWidget {
public:
    Rule() {
        setFixedHeight(1);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::separator));
    }
};

ZRButton* footerButton(const QString& title, ZRButtonKind kind) {
    auto* button = new ZRButton(title, kind, ZRButtonSize::regular);
    // Tab reaches the button but a mouse click does not move the focus to it, so a field on the
    // page keeps the keyboard when a button is clicked.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

SetupFooter::SetupFooter(SetupStepModel* model, SetupNavigator* navigator, QWidget* parent)
    : QWidget(parent), model_(model), navigator_(navigator) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Rule);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(32, 16, 32, 16);
    row->setSpacing(12);
    dismiss_ = footerButton(
        localizedString(navigator->canCancel() ? QStringLiteral("Cancel") : QStringLiteral("Quit")),
        ZRButtonKind::plain);
    skip_ = footerButton(QString(), ZRButtonKind::plain);
    back_ = footerButton(localizedString(QStringLiteral("Back")), ZRButtonKind::secondary);
    primary_ = footerButton(QString(), ZRButtonKind::primary);
    row->addWidget(dismiss_);
    row->addStretch(1);
    row->addWidget(skip_);
    row->addWidget(back_);
    row->addWidget(primary_);
    column->addLayout(row);

    // The lambdas look the callback up at each press, so one assigned to the navigator after the
    // footer was built still takes effect.
    SetupNavigator* nav = navigator_;
    connect(dismiss_, &QAbstractButton::clicked, this, [nav] { nav->onDismiss(); });
    connect(skip_, &QAbstractButton::clicked, this, [nav] { nav->onSkip(); });
    connect(back_, &QAbstractButton::clicked, this, [nav] { nav->onBack(); });
    connect(primary_, &QAbstractButton::clicked, this, [nav] { nav->onPrimary(); });
    // Escape cancels only a wizard that may be cancelled; Return presses an enabled primary.
    if (navigator->canCancel()) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, [nav] { nav->onDismiss(); });
    }
    // Qt reports the main Return key and the keypad's Enter as different keys, so each needs its
    // own shortcut.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), this);
        enter->setContext(Qt::WindowShortcut);
        connect(enter, &QShortcut::activated, this, [this] {
            // click() emits clicked, so the keyboard takes the same route to onPrimary as the
            // mouse.
            if (primary_->isEnabled() && primary_->isVisible())
                primary_->click();
        });
    }
    // A control hidden or disabled under the focus (a page rebuilding itself) hands the focus on
    // to the next one, which may be Quit, where one Space would end the program: the main
    // button takes it instead.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // If Back had the focus and refresh() hid it, `old` is no longer visible and the primary
        // takes over; a Tab from a visible, enabled button onto this one is left alone.
        if (now == dismiss_ && old && old != dismiss_ && (!old->isVisible() || !old->isEnabled()) &&
            primary_->isEnabled() && primary_->isVisible())
            primary_->setFocus(Qt::OtherFocusReason);
    });
    if (model_)
        connect(model_, &SetupStepModel::changed, this, &SetupFooter::refresh);
    connect(navigator_, &SetupNavigator::chromeChanged, this, &SetupFooter::refresh);
    // Skip and the primary were created without text and get their first titles here.
    refresh();
}

void SetupFooter::refresh() {
    // With the model gone the buttons keep what they last showed.
    if (!model_)
        return;
    const std::optional<QString> skip = model_->skipTitle();
    skip_->setText(skip.value_or(QString()));
    skip_->setAccessibleName(skip.value_or(QString()));
    // An empty optional hides the button; a title, even an empty one, shows it.
    skip_->setVisible(skip.has_value());
    back_->setVisible(navigator_->showsBack());
    const QString title = model_->primaryTitle();
    if (primary_->text() != title) {
        primary_->setText(title);
        primary_->setAccessibleName(title);
        primary_->updateGeometry();
    }
    primary_->setEnabled(model_->canContinue());
}

}  // namespace zeto
