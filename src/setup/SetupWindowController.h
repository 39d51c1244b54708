#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "setup/SetupEnvironment.h"
#include "setup/SetupStep.h"

namespace zeto {

class SetupNavigator;
class SetupRootView;
class SetupStepModel;

// Owns the wizard: its window, the navigator the views draw, one model per page shown and the
// history for Back; ends the wizard once, completed or not. Main thread.
class SetupWindowController : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 560;

    // Opens at the resume step when it is a page of the flow and the gate is passed; otherwise at
    // the first page, keeping a resume step to take right after the sign-in page.
    static std::unique_ptr<SetupWindowController> make(SetupEnvironment environment,
                                                       std::optional<SetupStep> resumeStep,
                                                       bool canCancel);
    ~SetupWindowController() override;

    // Called once when the wizard ended, with whether it was completed.
    std::function<void(bool completed)> onFinished;

    QWidget* window() const { return window_; }
    SetupRootView* hostingView() const { return root_; }
    SetupNavigator& navigator() const { return *navigator_; }
    SetupStepModel* currentModel() const { return current_; }
    std::optional<SetupStep> currentStep() const;
    const QList<SetupStep>& history() const { return history_; }
    std::optional<SetupStep> pendingResumeStep() const { return pendingResume_; }
    bool hasEnded() const { return ended_; }

    // The moves the navigator's buttons make.
    void goForward();
    void goBack();
    void dismiss();
    void skip();
    // The window's height for the content's natural height.
    void contentHeightChanged(double height);
    // The scroll limit from the window's screen.
    void updateMaxContentHeight();
    // Centred on its screen's visible frame.
    void positionOnScreen();
    // Sizes the content to its natural height and lays it out (offscreen renders).
    void prepareForSnapshot();

private:
    SetupWindowController(SetupEnvironment environment, bool canCancel);
    std::unique_ptr<SetupStepModel> makeModel(SetupStep step);
    void showStep(SetupStep step, bool pushHistory, bool forward);
    void refreshChrome();
    void advance(SetupStepModel* from);
    void takeNext(std::optional<SetupStep> next);
    std::optional<SetupStep> nextStep();
    void end(bool completed);
    bool isCurrent(const SetupStepModel* model) const { return model && model == current_; }

    SetupEnvironment environment_;
    bool canCancel_;
    QPointer<QWidget> window_;
    SetupRootView* root_ = nullptr;
    std::unique_ptr<SetupNavigator> navigator_;
    std::unique_ptr<SetupStepModel> model_;
    SetupStepModel* current_ = nullptr;
    SetupStep step_ = SetupStep::signIn;
    QList<SetupStep> history_;
    std::optional<SetupStep> pendingResume_;
    bool ended_ = false;
};

}  // namespace zeto
