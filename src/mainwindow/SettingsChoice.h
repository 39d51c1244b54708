#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "designkit/ZRBinding.h"
#include "designkit/ZRControl.h"
#include "mainwindow/OptionBinding.h"

namespace zeto {

class ZRAnimatedValue;

// One segment of a choice: its title on one line at its natural size, in a capsule that is the
// accent while selected and a faint ink tint while hovered.
class SettingsSegment : public ZRControl {
    Q_OBJECT
public:
    SettingsSegment(const QString& title, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return isSelected_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The drawn opacity for a state: 0.7 pressed, else 1 enabled and 0.4 disabled.
    static double opacity(const ZRControlState& state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void controlStateChanged() override;

private:
    QFont labelFont() const;
    bool isSelected_ = false;
    ZRAnimatedValue* selectedMix_;
    ZRAnimatedValue* hoverMix_;
};

// A few options as a row of segments on a sunken capsule; a click picks its option, also the one
// already chosen. An accessibility group labelled `label`.
class SettingsChoice : public QWidget {
    Q_OBJECT
public:
    // `selection` is an index into `titles`; one that names no option marks no segment.
    SettingsChoice(const QStringList& titles, ZRBinding<int> selection, const QString& label,
                   QWidget* parent = nullptr);

    template <typename T>
    static SettingsChoice* make(ZRBinding<T> selection, const QList<QPair<T, QString>>& options,
                                const QString& label, QWidget* parent = nullptr) {
        QStringList titles;
        ZRBinding<int> index = optionIndexBinding(selection, options, titles);
        return new SettingsChoice(titles, index, label, parent);
    }

    // Reads the binding again.
    void refresh();
    const QList<SettingsSegment*>& segments() const { return segments_; }
    int selectedIndex() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<SettingsSegment*> segments_;
    ZRBinding<int> selection_;
};

}  // namespace zeto
