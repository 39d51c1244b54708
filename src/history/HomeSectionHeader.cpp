/*
 * Lays out a section's title with an optional plain button at the far end, both on one text
 * baseline.
 */
#include "history/HomeSectionHeader.h"

#include <QHBoxLayout>

#include "designkit/ZRButton.h"
#include "history/HomeAccessibility.h"

namespace zeto {

HomeSectionHeader::HomeSectionHeader(const QString& title, std::optional<QString> actionTitle,
                                     std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    installHomeAccessibility();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    title_ = new HomeHeading(title, ZRTextStyle::headline, ZRColor::ink, this);
    row->addWidget(title_, 0, Qt::AlignBaseline);
    row->addStretch(1);
    // A title without a callback, or a callback without a title, makes no button and leaves
    // button_ null. The callback is moved into the connection, so `action` must not be used after
    // it.
    if (actionTitle && action) {
        button_ = new ZRButton(*actionTitle, ZRButtonKind::plain, ZRButtonSize::small, this);
        connect(button_, &QAbstractButton::clicked, this,
                [action = std::move(action)] { action(); });
        row->addWidget(button_, 0, Qt::AlignBaseline);
    }
}

}  // namespace zeto
