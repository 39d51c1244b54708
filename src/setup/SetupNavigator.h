#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <limits>
#include <optional>
#include <utility>

#include "setup/SetupStep.h"
#include "setup/SetupStepModel.h"

namespace zeto {

// Between the window controller and the wizard's views: holds the page on screen and the
// chrome's state, animates page changes and forwards every press. It decides nothing.
class SetupNavigator : public QObject {
    Q_OBJECT
public:
    using SubStep = std::pair<int, int>;
    // How a page change is animated.
    struct Transition {
        bool animated = false;
        bool fades = false;  // under reduced motion
        int durationMs = 0;
        bool operator==(const Transition&) const = default;
    };

    explicit SetupNavigator(bool canCancel, QObject* parent = nullptr);

    SetupStep step() const { return step_; }
    SetupStepModel* model() const { return model_; }
    bool movingForward() const { return movingForward_; }
    bool showsBack() const { return showsBack_; }
    std::optional<SetupStage> stage() const { return stage_; }
    std::optional<SubStep> subStep() const { return subStep_; }
    double maxScreenHeight() const { return maxScreenHeight_; }
    bool canCancel() const { return canCancel_; }
    // The last page change's animation.
    const Transition& lastTransition() const { return lastTransition_; }

    void setMovingForward(bool forward);
    void setShowsBack(bool shows);
    void setStage(std::optional<SetupStage> stage);
    void setSubStep(std::optional<SubStep> subStep);
    void setMaxScreenHeight(double height);

    // Puts a new page on screen; animated, the old page leaves as the new one enters.
    void show(SetupStep step, SetupStepModel* model, bool animated);
    // Read at every animated change; none: the design kit's reduced-motion state.
    std::function<bool()> reduceMotion;

    std::function<void()> onPrimary = [] {};
    std::function<void()> onSkip = [] {};
    std::function<void()> onBack = [] {};
    std::function<void()> onDismiss = [] {};
    std::function<void(double)> onContentHeight = [](double) {};

signals:
    // The page changed (step and model together).
    void pageChanged();
    // Back, the step bar or the scroll limit changed.
    void chromeChanged();

private:
    SetupStep step_ = SetupStep::signIn;
    QPointer<SetupStepModel> model_;
    bool movingForward_ = true;
    bool showsBack_ = false;
    std::optional<SetupStage> stage_;
    std::optional<SubStep> subStep_;
    double maxScreenHeight_ = std::numeric_limits<double>::max();
    bool canCancel_;
    Transition lastTransition_;
};

}  // namespace zeto
