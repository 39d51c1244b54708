// The wizard's moves through the real window controller: the route with and without an account
// service, the sign-in gate and the resume step it holds back, Back, dismissing with and without
// cancelling, a page that is no longer current, and the permissions page moving on by itself.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include "SetupRig.h"
#include "account/AccountRig.h"
#include "designkit/ZRButton.h"
#include "setup/AppVersion.h"
#include "setup/ReadyCardView.h"
#include "setup/SetupFooter.h"
#include "setup/SetupLauncher.h"
#include "setup/SetupNavigator.h"
#include "setup/SetupPermissionsModel.h"
#include "setup/SetupRootView.h"
#include "setup/SetupSignInModel.h"
#include "setup/SetupReadingView.h"
#include "setup/SetupSignInView.h"
#include "setup/SetupSwatch.h"
#include "setup/SetupTextField.h"
#include "setup/SetupVoicesView.h"
#include "setup/SetupWindowController.h"
#include "designkit/ZRToggle.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;
using S = SetupStep;
using Group = SetupVoicesModel::Group;

namespace {

const QString email = QStringLiteral("reader@example.com");
const QString password = QStringLiteral("correct horse");

struct Wizard {
    std::unique_ptr<SetupWindowController> controller;
    std::optional<bool> finished;
    QList<S> visited;

    Wizard(SetupEnvironment environment, std::optional<S> resume, bool canCancel) {
        controller = SetupWindowController::make(std::move(environment), resume, canCancel);
        controller->onFinished = [this](bool completed) { finished = completed; };
        visited.append(*controller->currentStep());
        QObject::connect(&controller->navigator(), &SetupNavigator::pageChanged,
                         [this] { visited.append(*controller->currentStep()); });
    }
    std::optional<S> step() const { return controller->currentStep(); }
    SetupNavigator& nav() const { return controller->navigator(); }
    // Presses the primary button until the wizard ends, at most a page's worth of times.
    void walkToTheEnd() {
        for (int i = 0; i < 12 && !finished; ++i) {
            if (auto* permissions =
                    qobject_cast<SetupPermissionsModel*>(controller->currentModel()))
                permissions->confirmContinueWithoutScreenRecording = [](QWidget*) { return true; };
            nav().onPrimary();
        }
    }
};

}  // namespace

TEST(SetupWizard, WithoutAnAccountServiceTheRouteHasNoSignInAndEndsCompleted) {
    SetupRig rig;
    Wizard wizard(rig.environment(), std::nullopt, false);
    EXPECT_EQ(wizard.step(), S::welcome);
    EXPECT_TRUE(rig.setupState->state().hasStarted);
    EXPECT_FALSE(wizard.nav().showsBack());

    wizard.walkToTheEnd();
    EXPECT_EQ(wizard.visited,
              (QList<S>{S::welcome, S::permissions, S::voices, S::reading, S::player, S::done}));
    EXPECT_EQ(wizard.finished, true);
    EXPECT_EQ(rig.setupState->state().completedVersion, appVersionString());
    EXPECT_FALSE(wizard.controller->window()->isVisible());
    // Completed: the next launch does not open it.
    rig.relaunch();
    EXPECT_FALSE(rig.setupState->needsSetup());
}

TEST(SetupWizard, AWindowGrowingPastTheBottomOfTheScreenMovesUpToStayOnIt) {
    SetupRig rig;
    Wizard wizard(rig.environment(), std::nullopt, false);
    QWidget* window = wizard.controller->window();
    const QRect visible = window->screen()->availableGeometry();
    window->setGeometry(visible.left() + 20, visible.bottom() - 150, SetupWindowController::kWidth,
                        100);
    // A page taller than the room below the window: it keeps its height and moves up.
    wizard.controller->contentHeightChanged(visible.height() / 2);
    EXPECT_EQ(window->geometry().height(), visible.height() / 2);
    EXPECT_LE(window->frameGeometry().bottom(), visible.bottom());
    // Taller than the screen: as tall as the screen, at its top.
    wizard.controller->contentHeightChanged(visible.height() * 2);
    EXPECT_GE(window->frameGeometry().top(), visible.top());
    EXPECT_LE(window->frameGeometry().bottom(), visible.bottom());
    // Room enough: the top edge stays where it is.
    window->setGeometry(visible.left() + 20, visible.top() + 10, SetupWindowController::kWidth,
                        100);
    wizard.controller->contentHeightChanged(200);
    EXPECT_EQ(window->geometry(),
              QRect(visible.left() + 20, visible.top() + 10, SetupWindowController::kWidth, 200));
}

TEST(SetupWizard, TheStepBarFollowsThePages) {
    AccountRig account;
    account.backend.addAccount(email, password);
    account.account->signIn(email, password);
    SetupRig rig;
    rig.account = account.account;
    Wizard wizard(rig.environment(), S::voicesPremium, false);
    EXPECT_EQ(wizard.step(), S::voicesPremium);
    EXPECT_EQ(wizard.nav().stage(), SetupStage::voices);
    EXPECT_EQ(wizard.nav().subStep(), (SetupNavigator::SubStep{3, 4}));
    wizard.nav().onPrimary();
    EXPECT_EQ(wizard.step(), S::engine);
    EXPECT_EQ(wizard.nav().subStep(), (SetupNavigator::SubStep{4, 4}));
    wizard.nav().onPrimary();
    EXPECT_EQ(wizard.step(), S::reading);
    EXPECT_EQ(wizard.nav().stage(), SetupStage::reading);
    EXPECT_EQ(wizard.nav().subStep(), (SetupNavigator::SubStep{1, 2}));
}

// Without an account no cloud voice can read: a cloud engine stored by another build brings
// neither the cloud pages nor the choice of engine back.
TEST(SetupWizard, WithoutAnAccountNoCloudTierIsOffered) {
    SetupRig rig;
    rig.settings->update([](AppSettings& s) { s.ttsEngine = TTSEngineKind::cloudBest; });
    Wizard wizard(rig.environment(), S::voices, false);
    EXPECT_EQ(wizard.step(), S::voices);
    EXPECT_EQ(wizard.nav().subStep(), std::nullopt) << "the voices stage is one page";
    wizard.nav().onPrimary();
    EXPECT_EQ(wizard.step(), S::reading);
}

TEST(SetupWizard, BackReturnsThroughTheHistoryMovingBackward) {
    SetupRig rig;
    Wizard wizard(rig.environment(), std::nullopt, true);
    wizard.nav().onPrimary();  // permissions
    wizard.nav().onPrimary();  // voices
    ASSERT_EQ(wizard.step(), S::voices);
    EXPECT_TRUE(wizard.nav().showsBack());
    EXPECT_TRUE(wizard.nav().movingForward());

    wizard.nav().onBack();
    EXPECT_EQ(wizard.step(), S::permissions);
    EXPECT_FALSE(wizard.nav().movingForward());
    wizard.nav().onBack();
    EXPECT_EQ(wizard.step(), S::welcome);
    EXPECT_FALSE(wizard.nav().showsBack());
    wizard.nav().onBack();  // nothing left to go back to
    EXPECT_EQ(wizard.step(), S::welcome);
    EXPECT_FALSE(wizard.finished);
}

// The footer's buttons pressed as a user presses them: each press replaces the footer that holds
// the button, inside the button's own click (the sanitizer build sees any touch of the old one).
TEST(SetupWizard, TheFooterIsPressedWithTheMouseAndTheKeysFromFirstPageToLast) {
    SetupRig rig;
    Wizard wizard(rig.environment(), std::nullopt, false);
    QWidget* window = wizard.controller->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto footer = [&] { return wizard.controller->hostingView()->footer(); };
    const auto clickOn = [](QAbstractButton* button) {
        QApplication::processEvents();  // a new footer shows on the next turn
        ASSERT_TRUE(button->isVisible() && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };

    // The first focus is the main button: Space on the first page goes on and never quits.
    EXPECT_EQ(QApplication::focusWidget(), footer()->primaryButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(wizard.step(), S::permissions);
    EXPECT_EQ(rig.quits, 0);
    EXPECT_EQ(QApplication::focusWidget(), footer()->primaryButton());

    clickOn(footer()->backButton());
    EXPECT_EQ(wizard.step(), S::welcome);
    clickOn(footer()->primaryButton());
    clickOn(footer()->primaryButton());
    EXPECT_EQ(wizard.step(), S::voices);
    clickOn(footer()->backButton());
    EXPECT_EQ(wizard.step(), S::permissions);
    QApplication::processEvents();  // the old pages and footers go
    for (int i = 0; i < 8 && !wizard.finished; ++i) clickOn(footer()->primaryButton());
    EXPECT_EQ(wizard.finished, true);
    EXPECT_EQ(wizard.visited,
              (QList<S>{S::welcome, S::permissions, S::welcome, S::permissions, S::voices,
                        S::permissions, S::voices, S::reading, S::player, S::done}));
    EXPECT_EQ(rig.quits, 0);
    QApplication::processEvents();
}

// A page that builds its controls again after a click (the voices page's switch and "show all",
// the reading page's colours) keeps the keyboard focus off the footer's Quit: Space then does what
// the control or the main button does, and the wizard goes on.
TEST(SetupWizard, SpaceAfterAPageRebuildsItselfNeverQuits) {
    SetupRig rig;
    Wizard wizard(rig.environment(), std::nullopt, false);
    QWidget* window = wizard.controller->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const auto footer = [&] { return wizard.controller->hostingView()->footer(); };
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    // Clicks `control`, lets the page rebuild, then presses Space where the focus is.
    const auto clickThenSpace = [&](QAbstractButton* control, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(control && control->isVisible());
        const std::optional<S> step = wizard.step();
        // As a keyboard user reaches it (a click leaves the focus where it was).
        control->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        settle();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_NE(focus, footer()->dismissButton());
        QTest::keyClick(focus, Qt::Key_Space);
        settle();
        EXPECT_EQ(rig.quits, 0);
        EXPECT_NE(QApplication::focusWidget(), footer()->dismissButton());
        if (wizard.step() != step)
            return;  // the main button had it: the page went on, as Space on it does
        // Once more, after the rebuild that Space itself caused.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        settle();
        EXPECT_EQ(rig.quits, 0);
    };
    // The page on screen (one that went may wait for its deletion).
    const auto voices = [&]() -> SetupVoicesView* {
        for (SetupVoicesView* view : window->findChildren<SetupVoicesView*>())
            if (view->isVisible())
                return view;
        return nullptr;
    };

    wizard.nav().onPrimary();
    wizard.nav().onPrimary();
    settle();
    ASSERT_EQ(wizard.step(), S::voices);
    // Back on the voices page after a Space that pressed the main button.
    const auto onVoices = [&] {
        for (int i = 0; i < 4 && wizard.step() != S::voices; ++i) {
            wizard.nav().onBack();
            settle();
        }
        return wizard.step() == S::voices && voices();
    };
    ASSERT_TRUE(onVoices());
    for (Group group : {Group::hebrew, Group::english})
        if (ZRButton* all = voices()->showAllButton(group)) {
            clickThenSpace(all, "show all");
            ASSERT_TRUE(onVoices());
        }
    clickThenSpace(voices()->separateVoicesToggle(), "separate voices");
    ASSERT_TRUE(onVoices());
    if (ZRButton* all = voices()->showAllButton(Group::single)) {
        clickThenSpace(all, "show all in one list");
        ASSERT_TRUE(onVoices());
    }
    clickThenSpace(voices()->separateVoicesToggle(), "separate voices again");

    while (wizard.step() != S::reading && rig.quits == 0) {
        wizard.nav().onPrimary();
        settle();
    }
    SetupReadingView* reading = nullptr;
    for (SetupReadingView* view : window->findChildren<SetupReadingView*>())
        if (view->isVisible())
            reading = view;
    ASSERT_TRUE(reading && reading->swatches().size() > 1);
    clickThenSpace(reading->swatches()[1], "a colour");
    EXPECT_EQ(rig.quits, 0);
}

TEST(SetupWizard, DismissCancelsWhenAllowedAndQuitsOtherwise) {
    {
        SetupRig rig;
        rig.setupState->saveResumeStep(S::permissions);
        Wizard wizard(rig.environment(), S::permissions, true);
        wizard.nav().onDismiss();
        EXPECT_EQ(wizard.finished, false);
        EXPECT_FALSE(rig.setupState->state().resumeStep);
        EXPECT_FALSE(rig.setupState->state().completedVersion);
        EXPECT_EQ(rig.quits, 0);
    }
    {
        SetupRig rig;
        Wizard wizard(rig.environment(), std::nullopt, false);
        wizard.nav().onDismiss();
        EXPECT_EQ(rig.quits, 1);
        EXPECT_FALSE(wizard.finished);
        EXPECT_FALSE(wizard.controller->hasEnded());
    }
    {
        // Closing the window by its title bar ends it as not completed, once.
        SetupRig rig;
        Wizard wizard(rig.environment(), std::nullopt, false);
        int calls = 0;
        wizard.controller->onFinished = [&](bool completed) {
            ++calls;
            EXPECT_FALSE(completed);
        };
        wizard.controller->window()->show();
        wizard.controller->window()->close();
        wizard.controller->dismiss();
        EXPECT_EQ(calls, 1);
    }
}

TEST(SetupWizard, APageThatIsNoLongerCurrentIsNotHeard) {
    SetupRig rig;
    Wizard wizard(rig.environment(), std::nullopt, true);
    const std::function<void()> staleAdvance = wizard.controller->currentModel()->onAdvance;
    const std::function<void()> staleFinish = wizard.controller->currentModel()->onFinish;
    wizard.nav().onPrimary();
    ASSERT_EQ(wizard.step(), S::permissions);
    staleAdvance();
    staleFinish();
    EXPECT_EQ(wizard.step(), S::permissions);
    EXPECT_FALSE(wizard.finished);
}

TEST(SetupWizard, TheSignInGateHoldsTheResumeStepUntilSignedIn) {
    AccountRig account;
    account.backend.addAccount(email, password);
    SetupRig rig;
    rig.account = account.account;
    rig.setupState->saveResumeStep(S::permissions);
    Wizard wizard(rig.environment(), S::permissions, false);
    ASSERT_EQ(wizard.step(), S::signIn);
    EXPECT_EQ(wizard.controller->pendingResumeStep(), S::permissions);
    EXPECT_EQ(wizard.nav().stage(), std::nullopt);

    auto* page = qobject_cast<SetupSignInModel*>(wizard.controller->currentModel());
    ASSERT_TRUE(page);
    page->setEmail(email);
    page->setPassword(password);
    wizard.nav().onPrimary();
    // The sign-in page moves on by itself once the account is signed in: to the held step.
    ASSERT_TRUE(waitUntil([&] { return wizard.step() != S::signIn; }));
    EXPECT_EQ(wizard.step(), S::permissions);
    EXPECT_FALSE(wizard.controller->pendingResumeStep());
}

// Return in the address field goes on to the password; with both filled it signs in. It never
// tells a user still filling the form to enter an address and a password.
TEST(SetupWizard, ReturnInTheEmailFieldMovesToThePasswordOrSignsIn) {
    AccountRig account;
    account.backend.addAccount(email, password);
    SetupRig rig;
    rig.account = account.account;
    Wizard wizard(rig.environment(), std::nullopt, true);
    ASSERT_EQ(wizard.step(), S::signIn);
    QWidget* window = wizard.controller->window();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* page = window->findChild<SetupSignInView*>();
    ASSERT_TRUE(page);
    auto* model = qobject_cast<SetupSignInModel*>(wizard.controller->currentModel());
    QLineEdit* address = page->emailField()->field();
    address->setFocus();
    QTest::keyClicks(address, email);
    QTest::keyClick(address, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), page->passwordField()->field());
    EXPECT_TRUE(model->status().text.isEmpty()) << model->status().text.toStdString();
    QTest::keyClicks(page->passwordField()->field(), password);
    address->setFocus();
    QTest::keyClick(address, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return wizard.step() != S::signIn; }));
    EXPECT_EQ(wizard.step(), S::welcome);
}

TEST(SetupWizard, ASignedInAccountOpensBehindTheGate) {
    struct Case {
        bool completedBefore;
        std::optional<S> resume;
        S expected;
    } cases[] = {
        {false, std::nullopt, S::welcome},
        {true, std::nullopt, S::returning},
        {true, S::permissions, S::permissions},
    };
    AccountRig account;
    account.backend.addAccount(email, password);
    account.account->signIn(email, password);
    for (const Case& c : cases) {
        SetupRig rig;
        rig.account = account.account;
        if (c.completedBefore)
            rig.setupState->markCompleted(QStringLiteral("1.0"));
        // Signed in already: a resume step opens directly, else the first page behind the gate.
        Wizard wizard(rig.environment(), c.resume, true);
        EXPECT_EQ(wizard.step(), c.expected);
    }
}

TEST(SetupWizard, SigningInElsewhereWhileTheSignInPageShowsMovesOn) {
    AccountRig account;
    account.backend.addAccount(email, password);
    SetupRig rig;
    rig.account = account.account;
    Wizard wizard(rig.environment(), std::nullopt, true);
    ASSERT_EQ(wizard.step(), S::signIn);
    account.account->signIn(email, password);
    ASSERT_TRUE(waitUntil([&] { return wizard.step() != S::signIn; }));
    EXPECT_EQ(wizard.step(), S::welcome);
}

TEST(SetupWizard, ThePermissionsPageMovesOnOnceTheAssistantTurnsAccessibilityOn) {
    SetupRig rig;
    rig.accessibility = false;
    Wizard wizard(rig.environment(), S::permissions, false);
    auto* page = qobject_cast<SetupPermissionsModel*>(wizard.controller->currentModel());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->accessibilityGranted());
    EXPECT_EQ(page->skipTitle(), localizedString(QStringLiteral("Skip")));
    page->windows = [] { return QList<OnScreenWindow>{}; };

    page->help(PermissionKind::accessibility);
    EXPECT_EQ(rig.accessibilityRequests, 1);
    EXPECT_FALSE(page->canContinue());  // the assistant is helping
    ASSERT_TRUE(waitUntil([&] { return wizard.step() == S::voices; }));
    EXPECT_EQ(rig.relaunches, 0);
}

TEST(SetupWizard, SkippingAccessibilityMovesOnAndTheRestartSavesTheResumeStep) {
    SetupRig rig;
    rig.accessibility = false;
    {
        Wizard wizard(rig.environment(), S::permissions, false);
        wizard.nav().onSkip();
        EXPECT_EQ(wizard.step(), S::voices);
    }
    {
        Wizard wizard(rig.environment(), S::permissions, false);
        auto* page = qobject_cast<SetupPermissionsModel*>(wizard.controller->currentModel());
        ASSERT_TRUE(page);
        page->restart();
        EXPECT_EQ(rig.relaunches, 1);
    }
    rig.relaunch();
    EXPECT_EQ(rig.setupState->state().resumeStep, S::permissions);
    EXPECT_TRUE(rig.setupState->needsSetup());
}

TEST(SetupLauncher, AFreshInstallOpensTheWizardOnceAndRunSetupAgainMayCancel) {
    SetupRig rig;
    MemoryDefaults defaults;
    std::optional<std::pair<bool, bool>> ended;
    {
        SetupLauncher launcher(defaults, rig.environment());
        launcher.onFinished = [&](bool completed, bool firstRun) { ended = {completed, firstRun}; };
        ASSERT_TRUE(launcher.showAtLaunchIfNeeded());
        ASSERT_TRUE(launcher.window());
        EXPECT_TRUE(launcher.window()->window()->isVisible());
        EXPECT_EQ(launcher.window()->currentStep(), S::welcome);
        EXPECT_FALSE(launcher.runTryItDemo());
        launcher.window()->navigator().onDismiss();  // not allowed at start-up: quits
        EXPECT_EQ(rig.quits, 1);
        for (int i = 0; i < 12 && !ended; ++i) {
            if (auto* p = qobject_cast<SetupPermissionsModel*>(launcher.window()->currentModel()))
                p->confirmContinueWithoutScreenRecording = [](QWidget*) { return true; };
            if (launcher.window()->currentStep() == S::done)
                EXPECT_TRUE(launcher.runTryItDemo());
            launcher.window()->navigator().onPrimary();
        }
        EXPECT_EQ(ended, (std::pair{true, true}));
        EXPECT_FALSE(launcher.window());
    }
    // The next launch opens nothing; "Run setup again" opens it with cancelling allowed.
    SetupLauncher launcher(defaults, rig.environment());
    EXPECT_FALSE(launcher.showAtLaunchIfNeeded());
    ended.reset();
    launcher.onFinished = [&](bool completed, bool firstRun) { ended = {completed, firstRun}; };
    launcher.show(true);
    ASSERT_TRUE(launcher.window());
    launcher.window()->navigator().onDismiss();
    EXPECT_EQ(ended, (std::pair{false, false}));
    EXPECT_EQ(rig.quits, 1);
    EXPECT_FALSE(launcher.needsSetup());
}

TEST(SetupLauncher, SavedSettingsFromBeforeTheWizardCountAsSetUp) {
    SetupRig rig;
    MemoryDefaults defaults;
    {
        SettingsStore settings(defaults);
        settings.update([](AppSettings& s) { s.speechRate = 0.6f; });
    }
    SetupLauncher launcher(defaults, rig.environment());
    EXPECT_EQ(launcher.state().state().completedVersion,
              QString::fromLatin1(SetupStateStore::preSetupVersion));
    EXPECT_FALSE(launcher.showAtLaunchIfNeeded());
}

// The ready card's title is a heading to a screen reader, in both languages.
TEST(ReadyCard, ItsTitleIsAHeading) {
    for (AppLanguage language : {AppLanguage::english, AppLanguage::hebrew}) {
        ScopedLanguage scoped(language);
        ReadyCardView card({}, std::nullopt, [] {}, [] {});
        int headings = 0;
        for (QWidget* child : card.findChildren<QWidget*>())
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(child);
                a && a->role() == QAccessible::Heading && !a->text(QAccessible::Name).isEmpty())
                ++headings;
        EXPECT_EQ(headings, 1);
    }
}
