/*
 * Draws selection as weight and symbol together, with setRowSelected() as the one place that keeps
 * the selected state, check state, font and symbol in step.
 */
#include "mainwindow/NavigationRow.h"

#include "designkit/ZRControl.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

NavigationRow::NavigationRow(const QString& symbol, const QString& title, bool isSelected,
                             QWidget* parent)
    : ZRSidebarRow(title, isSelected, parent), symbol_(symbol) {
    setCheckable(true);
    setProperty(kAccessibleSelectsPage, true);
    setRowSelected(isSelected);
}

QString NavigationRow::filledSymbol(const QString& symbol) {
    const QString filled = symbol + QStringLiteral(".fill");
    return zrsymbol::exists(filled) ? filled : symbol;
}

// Starts from the plain symbol_ each time, so ".fill" is never appended twice; a symbol without a
// filled variant looks the same in both states.
void NavigationRow::setRowSelected(bool selected) {
    setSelected(selected);
    setChecked(selected);
    setFont(textstyle::font(ZRTextStyle::body, selected ? QFont::DemiBold : QFont::Normal));
    setSymbol(selected ? filledSymbol(symbol_) : symbol_);
    update();
}

}  // namespace zeto
