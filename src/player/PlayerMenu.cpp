#include "player/PlayerMenu.h"

#include <QEvent>

#include "app/foundation/Localization.h"

namespace zeto {

QString literalMenuTitle(const QString& text) {
    QString title = text;
    // "&" would mark a mnemonic and a tab would start the shortcut column.
    title.replace(QLatin1Char('&'), QStringLiteral("&&"));
    title.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return title;
}

PlayerMenu::PlayerMenu(QWidget* parent) : QMenu(parent) {
    setLayoutDirection(Localization::shared().language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
}

PlayerMenuItem::PlayerMenuItem(const QString& title, std::function<void()> handler, QObject* parent)
    : QAction(title, parent), handler_(std::move(handler)) {
    connect(this, &QAction::triggered, this, &PlayerMenuItem::fire);
}

void PopoverCloseDelegate::watch(QWidget* popover) {
    popover->installEventFilter(this);
}

void PopoverCloseDelegate::popoverDidClose() {
    if (onClose)
        onClose();
}

bool PopoverCloseDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide)
        popoverDidClose();
    return QObject::eventFilter(watched, event);
}

}  // namespace zeto
