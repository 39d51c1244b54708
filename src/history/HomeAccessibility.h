#pragma once
#include <QAccessible>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "designkit/ZRText.h"

namespace zeto {

// A card, tile or row that assistive technologies see as one element: its children are not
// reached, and it speaks a composed label, value and hint.
class ComposedAccessible {
public:
    struct Description {
        QString label;
        QString value;
        QString hint;
        QAccessible::Role role = QAccessible::Button;
    };
    using NamedAction = std::pair<QString, std::function<void()>>;

    virtual ~ComposedAccessible() = default;
    virtual Description composedDescription() const = 0;
    // The default action (press); nothing for an element that does not act.
    virtual void composedDefaultAction() {}
    virtual QList<NamedAction> composedActions() const { return {}; }
};

// A page or section title: a header to assistive technologies.
class HomeHeading : public ZRText {
    Q_OBJECT
public:
    using ZRText::ZRText;
};

// Makes the two known to the accessibility bridge (once per process).
void installHomeAccessibility();

}  // namespace zeto
