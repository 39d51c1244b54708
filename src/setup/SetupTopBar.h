#pragma once
#include <QWidget>
#include <optional>
#include <utility>

#include "setup/SetupStep.h"

namespace zeto {

class SetupStepBar;

// The wordmark and, when the page belongs to a section, the step bar at the far side.
class SetupTopBar : public QWidget {
    Q_OBJECT
public:
    explicit SetupTopBar(QWidget* parent = nullptr);
    void setStage(std::optional<SetupStage> stage, std::optional<std::pair<int, int>> subStep);
    // None while the page has no section.
    SetupStepBar* stepBar() const { return stepBar_; }

private:
    SetupStepBar* stepBar_ = nullptr;
};

}  // namespace zeto
