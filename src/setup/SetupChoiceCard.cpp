/*
 * A card whose selection is decided outside it. A click undoes the button's own toggle and runs
 * the action; the card changes only when `setSelected()` is called, which keeps the checked state,
 * the mark and the ring in step.
 */
#include "setup/SetupChoiceCard.h"

#include <QHBoxLayout>
#include <QPainter>

#include "foundation/TextDirection.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbolView.h"
#include "designkit/ZRText.h"
#include "setup/SetupIconRow.h"

namespace zeto {

SetupChoiceCard::SetupChoiceCard(const QString& symbol, const QString& title, const QString& detail,
                                 bool isSelected, std::function<void()> action, QWidget* parent)
    : SetupCardButton(12, parent),
      isSelected_(isSelected),
      mark_(new ZRSymbolView(QStringLiteral("checkmark.circle.fill"), 18, ZRColor::accent)) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    row->addWidget(new SetupIconRow(symbol, title, detail), 1);
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    contentLayout()->addLayout(row);
    setAccessibleName(title);
    setAccessibleDescription(detail);
    setCheckable(true);
    setChecked(isSelected);
    // Must follow adding the row to the card's layout: only then does the mark have a parent, and
    // showing a widget without one would open it as a window.
    setSelected(isSelected);
    connect(this, &QAbstractButton::clicked, this, [this, action] {
        // A checkable button has already toggled when `clicked` arrives. On an unselected card,
        // checked has gone from false to true and is set back to false here.
        setChecked(isSelected_);  // the model decides
        if (action)
            action();
    });
}

void SetupChoiceCard::setSelected(bool selected) {
    isSelected_ = selected;
    setChecked(selected);
    mark_->setVisible(selected);
    update();
}

void SetupChoiceCard::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    zrpaint::groupBackground(painter, r, cornerRadius());
    SetupCardButton::paintEvent(event);
    zrpaint::innerBorder(painter, r, ZRShape::rounded(cornerRadius()),
                         zrcolor::color(isSelected_ ? ZRColor::accent : ZRColor::separator),
                         isSelected_ ? 2 : 1);
}

}  // namespace zeto
