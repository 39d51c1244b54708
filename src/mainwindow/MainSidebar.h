#pragma once
#include <QList>
#include <QWidget>

#include "mainwindow/MainNavigation.h"

namespace zeto {

class NavigationRow;

// The main window's left column: the mark and name, then Home, Library, Voices and Shortcuts, a
// rule, then Settings, Account (when listed) and Help. A row selects its destination.
class MainSidebar : public QWidget {
    Q_OBJECT
public:
    explicit MainSidebar(MainNavigation& navigation, QWidget* parent = nullptr);
    // The rows in order, with the destination each selects.
    const QList<NavigationRow*>& rows() const { return rows_; }
    const QList<MainDestination>& rowDestinations() const { return destinations_; }
    QWidget* rule() const { return rule_; }

private:
    void refresh();

    MainNavigation& navigation_;
    QList<NavigationRow*> rows_;
    QList<MainDestination> destinations_;
    QWidget* rule_;
};

}  // namespace zeto
