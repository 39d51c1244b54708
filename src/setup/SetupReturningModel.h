#pragma once
#include "setup/SetupStepModel.h"

namespace zeto {

// Welcome back, for a user who completed setup before: go through the settings again, or go
// straight to the application (which ends the wizard as completed). No Back.
class SetupReturningModel : public SetupStepModel {
    Q_OBJECT
public:
    enum class Choice { goThrough, straightIn };

    using SetupStepModel::SetupStepModel;
    Choice choice() const { return choice_; }
    void choose(Choice choice);

    QString primaryTitle() const override;
    bool allowsBack() const override { return false; }
    bool primaryAction() override;
    QWidget* makeView() override;

private:
    Choice choice_ = Choice::goThrough;
};

}  // namespace zeto
