#include "setup/SetupFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include "designkit/ZRButton.h"
#include "setup/SetupFooter.h"

namespace zeto {
namespace {

// A control that changes its words as it is used ("Show all" and "Show fewer") keeps its object
// name.
QString nameOf(const QWidget* widget) {
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

QList<QWidget*> alike(const QWidget* part, const QString& kind, const QString& name) {
    QList<QWidget*> found;
    for (QWidget* child : part->findChildren<QWidget*>())
        if (QString::fromLatin1(child->metaObject()->className()) == kind &&
            nameOf(child) == name && child->focusPolicy() != Qt::NoFocus)
            found.append(child);
    return found;
}

}  // namespace

SetupFocusMemo::SetupFocusMemo(const QWidget* part) {
    QWidget* focus = QApplication::focusWidget();
    if (!part || !focus || !part->isAncestorOf(focus))
        return;
    held_ = true;
    kind_ = QString::fromLatin1(focus->metaObject()->className());
    name_ = nameOf(focus);
    ordinal_ = std::max(0, int(alike(part, kind_, name_).indexOf(focus)));
}

void SetupFocusMemo::restore(QWidget* part) const {
    if (!held_ || !part)
        return;
    // A widget added to a shown layout shows on a later turn; a key pressed before then must
    // already find the focus here.
    if (part->parentWidget() && part->parentWidget()->isVisible())
        part->show();
    const QList<QWidget*> copies = alike(part, kind_, name_);
    if (!copies.isEmpty()) {
        copies.value(ordinal_, copies.last())->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (SetupFooter* footer : part->window()->findChildren<SetupFooter*>())
        if (footer->isVisible() && footer->primaryButton()->isEnabled()) {
            footer->primaryButton()->setFocus(Qt::OtherFocusReason);
            return;
        }
}

}  // namespace zeto
