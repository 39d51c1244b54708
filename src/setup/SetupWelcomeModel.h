#pragma once
#include "setup/SetupStepModel.h"

namespace zeto {

// The first welcome: what the three sections of the wizard will set up. No Back.
class SetupWelcomeModel : public SetupStepModel {
    Q_OBJECT
public:
    using SetupStepModel::SetupStepModel;
    bool allowsBack() const override { return false; }
    QWidget* makeView() override;
};

}  // namespace zeto
