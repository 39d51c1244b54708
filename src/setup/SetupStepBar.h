#pragma once
#include <QWidget>
#include <optional>
#include <utility>

#include "setup/SetupStep.h"

namespace zeto {

// The five sections of the wizard, the current one marked and underlined, those before it
// checked, with the current section's page count when it has several. One element for
// assistive technology: "Step n of 5", valued with the section's name.
class SetupStepBar : public QWidget {
    Q_OBJECT
public:
    SetupStepBar(SetupStage current, std::optional<std::pair<int, int>> subStep,
                 QWidget* parent = nullptr);
    void setCurrent(SetupStage current, std::optional<std::pair<int, int>> subStep);

    static QString stageName(SetupStage stage);  // localised
    QString accessibilityLabel() const;
    QString accessibilityValue() const;
    // The count shown beside the current section ("2/4"), or empty.
    QString countText() const;

private:
    void rebuild();
    SetupStage current_;
    std::optional<std::pair<int, int>> subStep_;
};

}  // namespace zeto
