#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "designkit/ZRBinding.h"
#include "designkit/ZRControl.h"
#include "mainwindow/OptionBinding.h"

class QMenu;

namespace zeto {

// The pop-up button of a menu: the chosen title and a chevron in a rounded field.
class SettingsPopUpButton : public ZRControl {
    Q_OBJECT
public:
    explicit SettingsPopUpButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    ZRShape focusShape() const override { return ZRShape::rounded(6); }
    void controlStateChanged() override { update(); }
};

// One value out of many in a pop-up menu that keeps its natural size at the trailing edge of a
// 240-point slot; its title is hidden and serves as its accessibility label.
class SettingsMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSlotWidth = 240;

    SettingsMenu(const QStringList& titles, ZRBinding<int> selection, const QString& label,
                 QWidget* parent = nullptr);

    template <typename T>
    static SettingsMenu* make(ZRBinding<T> selection, const QList<QPair<T, QString>>& options,
                              const QString& label, QWidget* parent = nullptr) {
        QStringList titles;
        ZRBinding<int> index = optionIndexBinding(selection, options, titles);
        return new SettingsMenu(titles, index, label, parent);
    }

    void refresh();
    int selectedIndex() const;
    const QStringList& titles() const { return titles_; }
    SettingsPopUpButton* button() const { return button_; }
    // Picks an item as the user would.
    void choose(int index);
    // The menu as it opens (its checked item is the chosen one).
    QMenu* makeMenu();

private:
    QStringList titles_;
    ZRBinding<int> selection_;
    SettingsPopUpButton* button_;
};

}  // namespace zeto
