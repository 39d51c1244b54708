/*
 * Draws the navigation column: a brand header, then one row per listed destination in two groups
 * with a rule between them. A click selects the destination in MainNavigation, and refresh then
 * marks the row that matches; the same refresh runs on destinationChanged, so changes made
 * elsewhere, such as through a link on the Help page, show here too. The rows are built once, from
 * the list the navigation had at construction.
 */
#include "mainwindow/MainSidebar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "designkit/ZRBrandMark.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "mainwindow/NavigationRow.h"

namespace zeto {
namespace {

class Rule : public QWidget {
public:
    explicit Rule(QWidget* parent) : QWidget(parent) { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), zrcolor::color(ZRColor::separator));
    }
};

// Destinations not named here fall below the rule: Settings, Account and Help, or Settings and
// Help without the account.
bool inFirstGroup(MainDestination d) {
    return d == MainDestination::home || d == MainDestination::library ||
           d == MainDestination::voices || d == MainDestination::shortcuts;
}

}  // namespace

MainSidebar::MainSidebar(MainNavigation& navigation, QWidget* parent)
    : QWidget(parent), navigation_(navigation) {
    setAccessibleName(localizedString(QStringLiteral("Navigation")));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 44, 12, 16);
    stack->setSpacing(2);

    auto* header = new QWidget(this);
    header->setAccessibleName(QStringLiteral("ZetoReader"));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(8, 0, 8, 16);
    headerRow->setSpacing(8);
    headerRow->addWidget(new ZRBrandMark(32, header), 0, Qt::AlignVCenter);
    auto* name =
        new ZRText(QStringLiteral("ZetoReader"), ZRTextStyle::headline, ZRColor::ink, header);
    headerRow->addWidget(name, 1, Qt::AlignVCenter);
    stack->addWidget(header);

    auto addRow = [this, stack](MainDestination d) {
        // The starting selection is passed in, as no signal announces it.
        auto* row = new NavigationRow(MainDestinations::symbol(d), MainDestinations::title(d),
                                      navigation_.destination() == d, this);
        connect(row, &QAbstractButton::clicked, this, [this, d] {
            navigation_.select(d);
            refresh();
        });
        stack->addWidget(row);
        // rows_ and destinations_ grow together; refresh relies on row i standing for destination
        // i.
        rows_.append(row);
        destinations_.append(d);
    };
    for (MainDestination d : navigation_.destinations())
        if (inFirstGroup(d))
            addRow(d);
    auto* ruleHost = new QWidget(this);
    auto* ruleLayout = new QVBoxLayout(ruleHost);
    ruleLayout->setContentsMargins(8, 8, 8, 8);
    rule_ = new Rule(ruleHost);
    rule_->setAccessibleName(QString());
    ruleLayout->addWidget(rule_);
    stack->addWidget(ruleHost);
    for (MainDestination d : navigation_.destinations())
        if (!inFirstGroup(d))
            addRow(d);
    stack->addStretch(1);
    connect(&navigation_, &MainNavigation::destinationChanged, this, &MainSidebar::refresh);
}

void MainSidebar::refresh() {
    QWidget* focus = QApplication::focusWidget();
    // Focus moves only if a row already had it, so a change made from the page doesn't pull the
    // focus into the sidebar. With no focus widget the answer is false.
    const bool rowHasFocus = std::any_of(rows_.begin(), rows_.end(),
                                         [focus](NavigationRow* row) { return row == focus; });
    for (int i = 0; i < rows_.size(); ++i) {
        const bool selected = destinations_[i] == navigation_.destination();
        rows_[i]->setRowSelected(selected);
        // The focus ring follows the page shown, wherever the selection came from.
        if (selected && rowHasFocus && focus != rows_[i])
            rows_[i]->setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace zeto
