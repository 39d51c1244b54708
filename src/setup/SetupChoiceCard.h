#pragma once
#include <functional>

#include "setup/SetupCardButton.h"

namespace zeto {

class ZRText;

// A card to choose: a symbol, a title and a detail line, ringed in the accent when selected.
class SetupChoiceCard : public SetupCardButton {
    Q_OBJECT
public:
    SetupChoiceCard(const QString& symbol, const QString& title, const QString& detail,
                    bool isSelected, std::function<void()> action, QWidget* parent = nullptr);
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool isSelected_;
    QWidget* mark_;
};

}  // namespace zeto
