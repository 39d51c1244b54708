#pragma once
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "app/foundation/AppSettings.h"
#include "history/HomeAccessibility.h"
#include "history/HomeCardButton.h"
#include "history/HomeQuickAction.h"

namespace zeto {

// The display form of a hot key (the hot-key subsystem's), installed by the one who builds the
// home screen.
using HotkeyText = std::function<QString(const Hotkey&)>;

// One quick action: its symbol, its title and, at the bottom, the hot key's caps or, for a
// document, the kinds it opens.
class HomeQuickActionCard : public HomeCardButton, public ComposedAccessible {
    Q_OBJECT
public:
    HomeQuickActionCard(HomeQuickAction action, std::optional<QString> shortcut,
                        std::function<void()> perform, QWidget* parent = nullptr);
    HomeQuickAction action() const { return action_; }
    const std::optional<QString>& shortcut() const { return shortcut_; }

    Description composedDescription() const override;
    void composedDefaultAction() override;

private:
    HomeQuickAction action_;
    std::optional<QString> shortcut_;
    std::function<void()> perform_;
};

// The four cards in as many columns of 150 pt or more as the width allows.
class HomeQuickActionsView : public QWidget {
    Q_OBJECT
public:
    HomeQuickActionsView(QList<HomeQuickAction> actions, const AppSettings& settings,
                         const HotkeyText& hotkeyText, std::function<void(HomeQuickAction)> perform,
                         QWidget* parent = nullptr);
    QList<HomeQuickActionCard*> cards() const { return cards_; }

private:
    QList<HomeQuickActionCard*> cards_;
};

}  // namespace zeto
