#pragma once
#include "designkit/ZRSidebar.h"

namespace zeto {

// A sidebar row of either window: its symbol (filled while selected) and its title (semibold
// while selected) on one line; selected, it carries the "selected" trait.
class NavigationRow : public ZRSidebarRow {
    Q_OBJECT
public:
    NavigationRow(const QString& symbol, const QString& title, bool isSelected,
                  QWidget* parent = nullptr);
    void setRowSelected(bool selected);

    // A symbol's filled variant ("<name>.fill") where there is one.
    static QString filledSymbol(const QString& symbol);

private:
    QString symbol_;
};

}  // namespace zeto
