/*
 * Teaches Qt's accessibility bridge to describe two kinds of home screen widget. The factory picks
 * an interface by type: a HomeHeading speaks its text as a heading, and a widget that is also a
 * ComposedAccessible becomes a single leaf. That leaf asks the widget for its texts and actions on
 * each query, so a changed label or value is spoken the next time it is asked for.
 */
#include "history/HomeAccessibility.h"
#include "designkit/ZRControl.h"

#include <QAccessibleWidget>

namespace zeto {

namespace {

class ComposedElement : public QAccessibleWidget {
public:
    ComposedElement(QWidget* widget, ComposedAccessible* element)
        : QAccessibleWidget(widget, element->composedDescription().role), element_(element) {}

    // No children are reported by count, index or position, so the texts inside the element are
    // not read out a second time.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const ComposedAccessible::Description d = element_->composedDescription();
        switch (t) {
            case QAccessible::Name:
                return d.label;
            case QAccessible::Value:
                return d.value;
            case QAccessible::Description:
                return d.hint;
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        QStringList names;
        if (element_->composedDescription().role == QAccessible::Button)
            names << pressAction();
        for (const auto& [name, action] : element_->composedActions()) names << name;
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            element_->composedDefaultAction();
            return;
        }
        for (const auto& [actionName, action] : element_->composedActions())
            if (actionName == name && action)
                action();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ComposedAccessible* element_;
};

class Heading : public QAccessibleWidget {
public:
    explicit Heading(HomeHeading* heading) : QAccessibleWidget(heading, QAccessible::Heading) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<HomeHeading*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* homeFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* heading = qobject_cast<HomeHeading*>(widget))
        return new Heading(heading);
    // ComposedAccessible is not a QObject, so it takes a dynamic_cast to find it beside the widget
    // base.
    if (auto* element = dynamic_cast<ComposedAccessible*>(widget))
        return new ComposedElement(widget, element);
    // Null leaves the object to the factories installed earlier.
    return nullptr;
}

}  // namespace

void installHomeAccessibility() {
    // Qt asks the factory installed last first, so the order of the two installs decides which one
    // gets a home row.
    static const bool installed = [] {
        installControlAccessibility();  // asked after ours: the home rows are controls too
        QAccessible::installFactory(homeFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace zeto
