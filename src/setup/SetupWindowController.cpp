/*
 * Runs the setup wizard in one window, with a single current step model at a time. The navigator's
 * buttons and the models' own callbacks come in here; moving on goes through nextStep, which reads
 * fresh route flags, and takeNext, which shows a page, refreshes the present one or ends the
 * wizard. showStep is where the current model is replaced, and history_ holds the pages Back
 * returns to. Once ended_ is set, the moves do nothing and end does not run again.
 */
#include "setup/SetupWindowController.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "designkit/ZRMotion.h"
#include "foundation/Localization.h"
#include "designkit/WindowHosting.h"
#include "platform/process/ApplicationTermination.h"
#include "setup/AppVersion.h"
#include "setup/SetupDoneModel.h"
#include "setup/SetupNavigator.h"
#include "setup/SetupPermissionsModel.h"
#include "setup/SetupReadingModel.h"
#include "setup/SetupReturningModel.h"
#include "setup/SetupRootView.h"
#include "setup/SetupSignInModel.h"
#include "setup/SetupStateStore.h"
#include "setup/SetupVoicesModel.h"
#include "setup/SetupWelcomeModel.h"

namespace zeto {
namespace {

// The setup window: closing it by its title bar ends the wizard as not completed.
class SetupWindow : public QWidget {
public:
    // Cleared by the controller before it closes or deletes the window itself, so only a close
    // from elsewhere reports back as a cancelled wizard.
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (onClose)
            onClose();
        event->accept();
    }
};

// Also takes a null window and then falls back to the primary screen. The result can still be null
// when there is no screen at all, so callers check it.
QScreen* screenOf(const QWidget* window) {
    if (window && window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

}  // namespace

SetupWindowController::SetupWindowController(SetupEnvironment environment, bool canCancel)
    : environment_(std::move(environment)),
      canCancel_(canCancel),
      navigator_(std::make_unique<SetupNavigator>(canCancel)) {}

// The window goes in the destructor's body, before the members are freed, because its root view
// was built on a raw pointer to the navigator. Clearing onClose first keeps the teardown from
// calling end.
SetupWindowController::~SetupWindowController() {
    if (window_) {
        static_cast<SetupWindow*>(window_.data())->onClose = nullptr;
        delete window_;
    }
}

// Wires everything before the first page appears: the window must exist because showStep hands it
// to the model, and the navigator's callbacks and height limit must be set before a page can use
// them. The callbacks hold a QPointer, so one that fires after the controller is gone does
// nothing.
std::unique_ptr<SetupWindowController> SetupWindowController::make(
    SetupEnvironment environment, std::optional<SetupStep> resumeStep, bool canCancel) {
    std::unique_ptr<SetupWindowController> controller(
        new SetupWindowController(std::move(environment), canCancel));
    SetupWindowController* c = controller.get();

    auto* window = new SetupWindow;
    window->setWindowTitle(localizedString(QStringLiteral("ZetoReader Setup")));
    window->resize(kWidth, kHeight);
    c->window_ = window;
    QPointer<SetupWindowController> self(c);
    window->onClose = [self] {
        if (self)
            self->end(false);
    };

    SetupNavigator& nav = *c->navigator_;
    nav.onPrimary = [self] {
        if (self)
            self->goForward();
    };
    nav.onSkip = [self] {
        if (self)
            self->skip();
    };
    nav.onBack = [self] {
        if (self)
            self->goBack();
    };
    nav.onDismiss = [self] {
        if (self)
            self->dismiss();
    };
    nav.onContentHeight = [self](double height) {
        if (self)
            self->contentHeightChanged(height);
    };

    c->root_ = new SetupRootView(c->navigator_.get());
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appLanguageEnvironment(c->root_));
    c->updateMaxContentHeight();
    if (c->environment_.setupState)
        c->environment_.setupState->markStarted();

    // Without an account service there is no gate to pass.
    const SetupRouteFlags flags = c->environment_.routeFlags();
    // For example, a signed-out user with an account service who was to resume at a spine step
    // gets the start page, and the step waits in pendingResume_. Without an account service the
    // same step opens at once.
    const bool gatePassed = flags.signedIn || !c->environment_.hasAccountService();
    const bool resumable = resumeStep && SetupSteps::spine().contains(*resumeStep);
    if (resumable && gatePassed) {
        // Neither opening call pushes history, so the first page has nothing to go back to.
        c->showStep(*resumeStep, false, true);
    } else {
        if (resumable)
            c->pendingResume_ = resumeStep;
        c->showStep(SetupSteps::start(flags, c->environment_.hasAccountService()), false, true);
    }
    return controller;
}

// step_ holds signIn even before a page is shown, so current_ decides whether its value means
// anything.
std::optional<SetupStep> SetupWindowController::currentStep() const {
    if (!current_)
        return std::nullopt;
    return step_;
}

// Several steps share a model class and differ only in the Page they pass. The switch has no
// default, which lets a compiler warn when a new step is not handled; a value outside the enum
// gets the plain base model.
std::unique_ptr<SetupStepModel> SetupWindowController::makeModel(SetupStep step) {
    const SetupEnvironment& env = environment_;
    switch (step) {
        case SetupStep::signIn:
            return std::make_unique<SetupSignInModel>(env);
        case SetupStep::returning:
            return std::make_unique<SetupReturningModel>(env);
        case SetupStep::welcome:
            return std::make_unique<SetupWelcomeModel>(env);
        case SetupStep::permissions:
            return std::make_unique<SetupPermissionsModel>(env);
        case SetupStep::voices:
            return std::make_unique<SetupVoicesModel>(env, SetupVoicesModel::Page::onDevice);
        case SetupStep::voicesStandard:
            return std::make_unique<SetupVoicesModel>(env, SetupVoicesModel::Page::standard);
        case SetupStep::voicesPremium:
            return std::make_unique<SetupVoicesModel>(env, SetupVoicesModel::Page::premium);
        case SetupStep::engine:
            return std::make_unique<SetupVoicesModel>(env, SetupVoicesModel::Page::engine);
        case SetupStep::reading:
            return std::make_unique<SetupReadingModel>(env, SetupReadingModel::Page::reading);
        case SetupStep::player:
            return std::make_unique<SetupReadingModel>(env, SetupReadingModel::Page::player);
        case SetupStep::done:
            return std::make_unique<SetupDoneModel>(env);
    }
    return std::make_unique<SetupStepModel>(env);
}

// Replaces the current page. The order matters: history takes step_ before it is overwritten, the
// old model hears disappear while it is still current, and the new one is current before the
// navigator shows it.
void SetupWindowController::showStep(SetupStep step, bool pushHistory, bool forward) {
    if (pushHistory && current_)
        history_.append(step_);
    if (current_)
        current_->disappear();
    std::unique_ptr<SetupStepModel> model = makeModel(step);
    SetupStepModel* m = model.get();
    m->hostWindow = window_;
    QPointer<SetupWindowController> self(this);
    // A model that is no longer current is never heard.
    m->onStateChanged = [self, m] {
        if (self && self->isCurrent(m))
            self->refreshChrome();
    };
    m->onAdvance = [self, m] {
        if (self && self->isCurrent(m))
            self->advance(m);
    };
    m->onFinish = [self, m] {
        if (self && self->isCurrent(m))
            self->end(true);
    };
    // The old model goes after its page, on a later turn: the press that moved on may be
    // running in one of its own handlers.
    std::unique_ptr<SetupStepModel> previous = std::move(model_);
    model_ = std::move(model);
    current_ = m;
    step_ = step;
    // The direction is set before show, so the navigator already has it when the page changes.
    if (navigator_->movingForward() != forward)
        navigator_->setMovingForward(forward);
    const bool animated = window_ && window_->isVisible();
    // Carries out any pending layout first, so the animated change starts from settled geometry.
    if (animated && root_->layout())
        root_->layout()->activate();
    navigator_->show(step, m, animated);
    if (previous) {
        // Still freed with the controller should that go first.
        previous->setParent(this);
        previous.release()->deleteLater();
    }
    refreshChrome();
    // Comes last because a model may call back from within appear: by now it passes the isCurrent
    // check, and nothing after this line relies on it still being the current one.
    m->appear();
}

// Reads the route flags anew on each call, so a change in them while a page is open also updates
// the progress. Back needs both an earlier page and the model's consent.
void SetupWindowController::refreshChrome() {
    if (!current_)
        return;
    const SetupRouteFlags flags = environment_.routeFlags();
    navigator_->setShowsBack(!history_.isEmpty() && current_->allowsBack());
    navigator_->setStage(SetupSteps::stage(step_));
    navigator_->setSubStep(SetupSteps::progress(step_, flags.showsCloudVoices, flags.showsEngine));
}

// Not a plain query: the pending resume step is handed over and cleared in one go, so it is taken
// once and later moves follow SetupSteps::next.
std::optional<SetupStep> SetupWindowController::nextStep() {
    const SetupRouteFlags flags = environment_.routeFlags();
    // Leaving the sign-in page signed in takes the step the wizard was to resume at.
    if (step_ == SetupStep::signIn && flags.signedIn && pendingResume_)
        return std::exchange(pendingResume_, std::nullopt);
    return SetupSteps::next(step_, flags);
}

// No next step means the flow is complete. When the next step is the present one, the page keeps
// its model and no history entry is made, so Back does not lead to the same page.
void SetupWindowController::takeNext(std::optional<SetupStep> next) {
    if (!next)
        end(true);
    else if (*next != step_)
        showStep(*next, true, true);
    else
        refreshChrome();
}

// The callback set in showStep has already checked that the model is current, which leaves only
// ended_ to test.
void SetupWindowController::advance(SetupStepModel*) {
    if (!ended_)
        takeNext(nextStep());
}

void SetupWindowController::goForward() {
    if (ended_ || !current_ || !current_->canContinue())
        return;
    SetupStepModel* model = current_;
    // The action may itself move to another page or end the wizard before it returns. Without the
    // second check, this press would then advance a page further. A false result keeps the page.
    if (!model->primaryAction() || !isCurrent(model) || ended_)
        return;
    takeNext(nextStep());
}

// The page being left is not recorded. With history welcome, permissions and voices on show, Back
// opens permissions and leaves only welcome in the history.
void SetupWindowController::goBack() {
    if (ended_ || !navigator_->showsBack() || history_.isEmpty())
        return;
    const SetupStep previous = history_.takeLast();
    showStep(previous, false, false);
}

// Where cancelling is allowed this ends the wizard as not completed; otherwise it quits the
// application, through the environment's function when one is set.
void SetupWindowController::dismiss() {
    if (ended_)
        return;
    if (canCancel_) {
        end(false);
        return;
    }
    if (environment_.quitApplication)
        environment_.quitApplication();
    else
        terminateApplication();
}

void SetupWindowController::skip() {
    if (!ended_ && current_)
        current_->skipAction();
}

// Fits the window to a reported height, rounded up so that no fraction of a pixel is cut off.
// Snapshots skip the screen limits, so their size does not depend on the display.
void SetupWindowController::contentHeightChanged(double height) {
    if (!window_)
        return;
    double target = std::ceil(height);
    QScreen* screen = screenOf(window_);
    const QRect frame = window_->geometry();
    // Keep the horizontal centre and the top edge, unless the window would reach past the bottom
    // of the screen: then it moves up, title bar and all, so its buttons stay in reach.
    int top = frame.top();
    if (!environment_.isSnapshot && screen) {
        const QRect visible = screen->availableGeometry();
        const QRect outer = window_->frameGeometry();
        const int above = frame.top() - outer.top();
        const int below = outer.bottom() - frame.bottom();
        // Take a screen area 800 high from 0, a title bar of 30 and no bottom border. Content of
        // 900 is cut to 770 and top becomes 30. Content of 600.2 becomes 601, and a top of 250
        // moves up to 199.
        target = std::min(target, double(visible.height() - above - below));
        // QRect::bottom() is the last row inside the rectangle, hence the + 1. The next line runs
        // afterwards so that the title bar wins if both limits cannot be met.
        top = std::min(top, visible.bottom() + 1 - below - int(target));
        top = std::max(top, visible.top() + above);
    }
    // Nothing is set or animated when the geometry would stay the same.
    if (std::abs(frame.height() - target) <= 0.5 && std::abs(frame.width() - kWidth) <= 0.5 &&
        top == frame.top())
        return;
    // Half the width difference keeps the centre: a window 700 wide at 100 goes to 70, and both
    // are centred on 450.
    const QRect wanted(frame.left() + (frame.width() - kWidth) / 2, top, kWidth, int(target));
    QPointer<QWidget> window = window_;
    if (window_->isVisible()) {
        ZRMotion::animate(ZRMotion::Curve::gentle, [window, wanted](ZRMotion::Context& context) {
            if (window)
                context.animate(window, "geometry", wanted);
        });
    } else {
        window_->setGeometry(wanted);
    }
}

void SetupWindowController::updateMaxContentHeight() {
    if (environment_.isSnapshot)
        return;
    QScreen* screen = screenOf(window_);
    if (!screen)
        return;
    // An available height of 800 gives 590; one of 400 would give 190 and is raised to 240.
    navigator_->setMaxScreenHeight(std::max(240, screen->availableGeometry().height() - 210));
}

// Works on the outer frame, title bar included, which is also what QWidget::move places. A frame
// taller than the screen would be centred with its top cut off, so the top is held at the visible
// edge.
void SetupWindowController::positionOnScreen() {
    QScreen* screen = screenOf(window_);
    if (!window_ || !screen)
        return;
    const QRect visible = screen->availableGeometry();
    QRect frame = window_->frameGeometry();
    frame.moveCenter(visible.center());
    frame.moveTop(std::max(visible.top(), frame.top()));
    window_->move(frame.topLeft());
}

void SetupWindowController::prepareForSnapshot() {
    if (!window_)
        return;
    // Must be set before show: the window then counts as shown and gets laid out without appearing
    // on the display.
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->show();
    window_->layout()->activate();
    contentHeightChanged(root_->naturalHeight());
    window_->layout()->activate();
}

// ended_ is set before anything else, so a call that comes back through disappear or the closing
// window returns at once. A completed run stores the app version; any other clears the resume
// step.
void SetupWindowController::end(bool completed) {
    if (ended_)
        return;
    ended_ = true;
    if (current_)
        current_->disappear();
    if (environment_.setupState) {
        if (completed)
            environment_.setupState->markCompleted(appVersionString());
        else
            environment_.setupState->clearResumeStep();
    }
    if (window_) {
        static_cast<SetupWindow*>(window_.data())->onClose = nullptr;
        window_->close();
    }
    // The handler is moved to a local and the member cleared, so it runs once. Nothing after the
    // call touches the controller, which the handler may therefore release.
    if (auto finished = std::move(onFinished)) {
        onFinished = nullptr;
        finished(completed);
    }
}

}  // namespace zeto
