#pragma once
#include <QAction>
#include <QMenu>
#include <QObject>
#include <functional>

class QAbstractButton;

namespace zeto {

// A user's text as a menu title: "&", tabs and "%1" show as they are.
QString literalMenuTitle(const QString& text);

// A menu in the interface language's writing direction whose items stay as their builder set
// them.
class PlayerMenu : public QMenu {
    Q_OBJECT
public:
    explicit PlayerMenu(QWidget* parent = nullptr);
};

// A menu item that carries its action.
class PlayerMenuItem : public QAction {
    Q_OBJECT
public:
    PlayerMenuItem(const QString& title, std::function<void()> handler, QObject* parent = nullptr);
    void fire() { handler_(); }

private:
    std::function<void()> handler_;
};

// Tells when a popover window has closed (hidden or gone).
class PopoverCloseDelegate : public QObject {
    Q_OBJECT
public:
    std::function<void()> onClose;
    void watch(QWidget* popover);
    void popoverDidClose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A press outside `popup` that lands on `target` closes the popup, as any outside press does, and
// also presses `target`: the control that stops a read never needs a second click.
void passOutsidePressTo(QWidget* popup, QAbstractButton* target);

}  // namespace zeto
