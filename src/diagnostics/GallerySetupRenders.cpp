// The screens a new user meets before the application is ready: the screen-capture onboarding
// window, the wizard's pages in the states worth checking, and the permission assistant's panel in
// its phases and docking sides. The pages are the real wizard's, built over stub state.
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#include "diagnostics/GallerySnapshot.h"
#include "diagnostics/UIGallery.h"
#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "permissions/OnboardingWindowController.h"
#include "permissions/PermissionAssistantModel.h"
#include "permissions/PermissionAssistantView.h"
#include "platform/defaults/Defaults.h"
#include "setup/SetupDoneModel.h"
#include "setup/SetupEnvironment.h"
#include "setup/SetupPermissionsModel.h"
#include "setup/SetupRootView.h"
#include "setup/SetupSignInModel.h"
#include "setup/SetupStateStore.h"
#include "setup/SetupWindowController.h"

namespace zeto::UIGallery {
namespace {

constexpr double kWizardBudget = 720;
const QColor kSystemGray(142, 142, 147);

// One wizard render: the page to open, the stub state behind it and an optional last touch.
// `signedIn` counts only when `hasAccount` is true: "setup-voices-nocloud" sets it, yet no account
// is made.
struct SetupVariant {
    const char* name;
    SetupStep step;
    bool signedIn, hasAccount, screenRecording, accessibility;
    TTSEngineKind engine;
    // Empty for most pages, so it is tested before the call. It runs once the wizard stands on the
    // page and before layout, so what it changes is in the picture.
    std::function<void(SetupStepModel*)> prepare;
    // The reading pane's text size the page opens with, when not the user's.
    std::optional<double> textSize = std::nullopt;
};

// Puts the sign-in page into its error state directly, with no sign-in attempt. Like the other
// prepare functions it does nothing when given another page's model.
void signInError(SetupStepModel* model) {
    if (auto* signIn = qobject_cast<SetupSignInModel*>(model))
        signIn->setStatus(ZRStatusKind::error,
                          localizedString(QStringLiteral("Enter your email and password.")));
}

// Both flags are captured by value, because the returned function is called long after this one
// has ended.
std::function<void(SetupStepModel*)> permissionsVariant(bool restartPending,
                                                        bool accessibilitySkipped) {
    return [=](SetupStepModel* model) {
        if (auto* permissions = qobject_cast<SetupPermissionsModel*>(model))
            permissions->setPendingState(restartPending, accessibilitySkipped);
    };
}

void doneTried(SetupStepModel* model) {
    if (auto* done = qobject_cast<SetupDoneModel*>(model))
        done->runTryItDemo();
}

// The names must differ: each one becomes the PNG's file name and the name of the variant's
// private suites, and opening a suite deletes the file an earlier one of that name left. A row
// that leaves out the last value keeps the text size of the settings.
QList<SetupVariant> setupVariants() {
    using S = SetupStep;
    const auto apple = TTSEngineKind::onDevice;
    return {
        {"setup-signIn", S::signIn, false, true, false, false, apple, {}},
        {"setup-signIn-error", S::signIn, false, true, false, false, apple, signInError},
        {"setup-returning", S::returning, true, true, false, false, apple, {}},
        {"setup-welcome", S::welcome, true, true, false, false, apple, {}},
        {"setup-permissions", S::permissions, true, true, false, false, apple, {}},
        {"setup-permissions-partial", S::permissions, true, true, true, false, apple, {}},
        {"setup-permissions-granted", S::permissions, true, true, true, true, apple, {}},
        {"setup-permissions-restart", S::permissions, true, true, false, false, apple,
         permissionsVariant(true, false)},
        {"setup-permissions-skipped", S::permissions, true, true, true, false, apple,
         permissionsVariant(false, true)},
        {"setup-voices", S::voices, true, true, false, false, apple, {}},
        {"setup-voices-nocloud", S::voices, true, false, false, false, apple, {}},
        {"setup-voices-standard", S::voicesStandard, true, true, false, false, apple, {}},
        {"setup-voices-premium", S::voicesPremium, true, true, false, false, apple, {}},
        {"setup-engine", S::engine, true, true, false, false, TTSEngineKind::cloudBest, {}},
        {"setup-reading", S::reading, true, true, false, false, apple, {}},
        {"setup-reading-44pt", S::reading, true, true, false, false, apple, {}, 44.0},
        {"setup-player", S::player, true, true, false, false, apple, {}},
        {"setup-done", S::done, true, true, false, false, apple, {}},
        {"setup-done-tried", S::done, true, true, true, true, apple, doneTried},
    };
}

// Renders the onboarding window with screen recording reported as not granted and with actions
// that do nothing, so the window can neither quit the program nor open a further message.
Report renderOnboardingWindow(const QString& folder, const QString& label) {
    const QString name = QStringLiteral("onboarding");
    OnboardingWindowController::Actions actions;
    actions.isScreenRecordingGranted = [] { return false; };
    actions.quit = [] {};
    actions.showStillNotEnabled = [](QWidget*) {};
    OnboardingWindowController controller(actions);
    QWidget* window = controller.window();
    if (!window)
        return failedRow(name, QStringLiteral("no window"));
    // Set before show(), so that Qt treats the window as visible, and lays it out by its posted
    // events, without putting it on the screen.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    window->show();
    Report row;
    // The name comes first because writeSnapshot builds the file name from it.
    row.name = name;
    measure(window, row);
    writeSnapshot(window, folder, label, row);
    window->hide();
    return row;
}

// Builds a whole wizard over stub state, checks that it stands on the wanted page, lets the
// variant adjust that page, then measures and draws it. A step that fails ends in a failed row
// under the variant's name, so each variant gives exactly one row.
Report renderSetupVariant(const SetupVariant& variant, SettingsStore& shared, const QString& folder,
                          const QString& label) {
    const QString name = QString::fromLatin1(variant.name);
    SettingsStore* store = &shared;
    // The order of these two matters: the store is built on the suite, so it is declared second
    // and destroyed first.
    std::unique_ptr<Defaults> ownSettings;
    std::unique_ptr<SettingsStore> ownStore;
    // A variant gets its own store only when it needs another engine or text size, which keeps its
    // changes out of the shared one. With the shared store on the on-device engine, that is
    // "setup-engine" and "setup-reading-44pt".
    if (variant.engine != shared.settings().ttsEngine || variant.textSize) {
        ownSettings = freshDefaults(name);
        if (!ownSettings)
            return failedRow(name, QStringLiteral("no private store"));
        ownStore = std::make_unique<SettingsStore>(*ownSettings);
        ownStore->update([&](AppSettings& s) {
            s.ttsEngine = variant.engine;
            if (variant.textSize)
                s.readingPaneFontSize = *variant.textSize;
        });
        store = ownStore.get();
    }
    // The setup state lives in a suite of its own, so it never meets the settings' keys.
    std::unique_ptr<Defaults> stateDefaults = freshDefaults(name + QStringLiteral(".setup"));
    if (!stateDefaults)
        return failedRow(name, QStringLiteral("no private store"));
    SetupStateStore setupState(*stateDefaults);
    // The returning page is for someone who finished setup before, so a completed version is
    // recorded before the wizard is made. A state that already shows a start or a completion is
    // left alone.
    if (!setupState.state().completedVersion && !setupState.state().hasStarted &&
        variant.step == SetupStep::returning)
        setupState.markCompleted(QString::fromLatin1(SetupStateStore::preSetupVersion));

    SetupEnvironment environment;
    if (variant.hasAccount)
        environment.account = stubAccount(variant.signedIn);
    // The environment takes plain pointers to the store and the setup state. Both are locals
    // declared before the controller, so they outlive it.
    environment.settings = store;
    environment.setupState = &setupState;
    const bool screen = variant.screenRecording, accessibility = variant.accessibility;
    environment.permissions.isScreenRecordingGranted = [screen] { return screen; };
    environment.permissions.isAccessibilityGranted = [accessibility] { return accessibility; };
    // The permission actions are stubs: no system settings open, no permission is asked for and
    // the program is not relaunched, whatever the page calls.
    environment.permissions.openSettings = [](PermissionKind) { return false; };
    environment.permissions.requestAccessibility = [] {};
    environment.permissions.relaunch = [] {};
    environment.isSnapshot = true;
    // The try-it demo is synthesised but never heard.
    environment.audioOutput = AudioOutputKind::clockedNull;
    environment.quitApplication = [] {};

    std::unique_ptr<SetupWindowController> controller = SetupWindowController::make(
        environment, variant.step, variant.step == SetupStep::returning);
    if (!controller)
        return failedRow(name, QStringLiteral("no wizard"));
    // A wizard that settles on another page would give a picture under the wrong name, so this is
    // reported as a failure.
    if (controller->currentStep() != variant.step)
        return failedRow(name, QStringLiteral("the wizard opened another page"));
    if (controller->currentModel() && variant.prepare)
        variant.prepare(controller->currentModel());
    controller->prepareForSnapshot();
    QWidget* window = controller->window();
    if (!window)
        return failedRow(name, QStringLiteral("no window"));
    prepareViewForSnapshot(window);
    // What settled in that pass (a view that grows at its width) can change the page's height.
    controller->prepareForSnapshot();
    prepareViewForSnapshot(window);
    Report row;
    row.name = name;
    // The largest text sizes grow the reading page's sample past the budget: the wizard
    // scrolls then on a short screen, as it is made to.
    if (!variant.textSize)
        row.heightBudget = kWizardBudget;
    row.given = window->size();
    const QSize fitting = fittingSize(window, window->width());
    // The height is the larger of what the window needs at its present width and the hosting
    // view's natural height, rounded up to a whole point: 700 and 712.3 give 713.
    row.wanted = QSizeF(
        fitting.width(),
        std::max<double>(fitting.height(), std::ceil(controller->hostingView()->naturalHeight())));
    writeSnapshot(window, folder, label, row);
    // Cleared before the window is hidden, so that neither the hiding nor the controller's end can
    // call it.
    controller->onFinished = nullptr;
    window->hide();
    return row;
}

// One state of the assistant panel. `bundled` decides whether the model is given an application
// URL or none.
struct AssistantVariant {
    const char* name;
    PermissionKind kind;
    bool bundled;
    PermissionAssistantMachine::Stage stage;
    PermissionAssistantDock dock;
    bool didDrop;
};

QList<Report> renderPermissionAssistants(const QString& folder, const QString& label) {
    using K = PermissionKind;
    using St = PermissionAssistantMachine::Stage;
    using D = PermissionAssistantDock;
    const QList<AssistantVariant> variants = {
        {"assistant-screen", K::screenRecording, true, St::waiting, D::rightOfWindow, false},
        {"assistant-accessibility", K::accessibility, true, St::waiting, D::leftOfWindow, false},
        {"assistant-dropped", K::screenRecording, true, St::waiting, D::rightOfWindow, true},
        {"assistant-unbundled", K::screenRecording, false, St::waiting, D::overWindow, false},
        {"assistant-restart", K::screenRecording, true, St::needsRestart, D::rightOfWindow, false},
        {"assistant-granted", K::accessibility, true, St::granted, D::rightOfWindow, false},
    };
    QList<Report> rows;
    for (const AssistantVariant& v : variants) {
        std::optional<QUrl> bundle;
        if (v.bundled)
            bundle = QUrl::fromLocalFile(QStringLiteral("/Applications/ZetoReader.app"));
        // The model is declared before the window that holds its view, so the view is destroyed
        // first and its pointer to the model stays valid. Phase, dock and drop state are set
        // before the view is built, which therefore starts out in them.
        PermissionAssistantModel model(v.kind, bundle, false);
        model.setPhase({v.stage, std::nullopt});
        model.setDock(v.dock);
        model.setDidDrop(v.didDrop);
        model.onRestart = [] {};
        // No parent is needed here: the window's layout takes the holder over, and the holder's
        // layout takes the panel, so both are deleted with the window at the end of each round.
        auto* holder = new QWidget;
        auto* layout = new QVBoxLayout(holder);
        // The margin leaves grey around the panel: a panel 300 wide asks for a window of 348.
        layout->setContentsMargins(24, 24, 24, 24);
        layout->addWidget(new PermissionAssistantView(&model), 0, Qt::AlignCenter);
        GalleryWindow window(holder, kSystemGray);
        // Sized before measuring, since the row's given size is the window's own unless the panel
        // contains a scroll area.
        window.fitToContent();
        Report row;
        row.name = QString::fromLatin1(v.name);
        measure(&window, row);
        // The same grey is passed again because the image is filled with the canvas colour when no
        // background is given.
        writeSnapshot(&window, folder, label, row, kSystemGray);
        rows.append(row);
    }
    return rows;
}

}  // namespace

// Rows come in a fixed order: the onboarding window, the wizard's variants as listed, then the
// assistant panels. Failures keep their place, so there are always 26 rows.
QList<Report> renderSetupGroup(SettingsStore& store, const QString& folder, const QString& label) {
    QList<Report> rows{renderOnboardingWindow(folder, label)};
    for (const SetupVariant& variant : setupVariants())
        rows.append(renderSetupVariant(variant, store, folder, label));
    rows += renderPermissionAssistants(folder, label);
    return rows;
}

}  // namespace zeto::UIGallery
