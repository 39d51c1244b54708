/*
 * Small pieces the player's menus and popovers share: title escaping, a menu with a fixed writing
 * direction, an action that runs a closure, and two event filters. The filters watch a popup from
 * outside and let its events continue. One turns a press outside the popup into a click on a
 * chosen button, the other reports each time the popover hides.
 */
#include "player/PlayerMenu.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "foundation/Localization.h"

namespace zeto {

// "R&D", a tab and "notes" come out as "R&&D notes", which Qt shows as "R&D notes".
QString literalMenuTitle(const QString& text) {
    QString title = text;
    // "&" would mark a mnemonic and a tab would start the shortcut column.
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    title.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return title;
}

// The language is read once, here, so a menu built before a language change keeps its old
// direction.
PlayerMenu::PlayerMenu(QWidget* parent) : QMenu(parent) {
    setLayoutDirection(Localization::shared().language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
}

PlayerMenuItem::PlayerMenuItem(const QString& title, std::function<void()> handler, QObject* parent)
    : QAction(title, parent), handler_(std::move(handler)) {
    connect(this, &QAction::triggered, this, &PlayerMenuItem::fire);
}

namespace {

class OutsidePressPass : public QObject {
public:
    OutsidePressPass(QWidget* popup, QAbstractButton* target) : QObject(popup), target_(target) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* popup = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress && popup && target_) {
            const auto* press = static_cast<QMouseEvent*>(event);
            const QPoint global = press->globalPosition().toPoint();
            if (press->button() == Qt::LeftButton &&
                !popup->rect().contains(press->position().toPoint()) && target_->isVisible() &&
                target_->isEnabled() && target_->rect().contains(target_->mapFromGlobal(global))) {
                // After the popup has closed on this press.
                QTimer::singleShot(0, target_, [target = target_] {
                    if (target)
                        target->click();
                });
            }
        }
        // The base filter returns false, so the popup still receives the press and closes itself.
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAbstractButton> target_;
};

}  // namespace

// Each call adds another filter, so a second call for the same pair would click the button twice
// per press. A null argument installs nothing.
void passOutsidePressTo(QWidget* popup, QAbstractButton* target) {
    if (popup && target)
        popup->installEventFilter(new OutsidePressPass(popup, target));
}

void PopoverCloseDelegate::watch(QWidget* popover) {
    popover->installEventFilter(this);
}

void PopoverCloseDelegate::popoverDidClose() {
    if (onClose)
        onClose();
}

bool PopoverCloseDelegate::eventFilter(QObject* watched, QEvent* event) {
    // This runs before the popover handles its own hide event, so onClose must not delete the
    // popover outright.
    if (event->type() == QEvent::Hide)
        popoverDidClose();
    return QObject::eventFilter(watched, event);
}

}  // namespace zeto
