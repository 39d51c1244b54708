#pragma once
#include <QList>
#include <QVariant>
#include <QWidget>
#include <optional>

#include "designkit/ZRBinding.h"

namespace zeto {

class ZRControl;

// A segmented control over any value: choosing a segment writes its value through the binding.
class SetupSegmentedChoice : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QVariant value;
        QString title;
        std::optional<QString> symbol;
        std::optional<QString> accessibilityLabel;
    };
    SetupSegmentedChoice(QList<Option> options, ZRBinding<QVariant> selection, const QString& label,
                         QWidget* parent = nullptr);
    // Redraws from the binding.
    void refresh();
    const QList<ZRControl*>& segments() const { return segments_; }
    // The index of the selected option, or -1.
    int selectedIndex() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<Option> options_;
    ZRBinding<QVariant> selection_;
    QList<ZRControl*> segments_;
};

}  // namespace zeto
