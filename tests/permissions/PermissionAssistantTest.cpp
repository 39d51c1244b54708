// The assistant over scripted probes: it switches the permission on, shows its panel, shows the
// grant for a moment and then ends; Cancel and the desktop settings' window closing end it too.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRText.h"
#include "permissions/PermissionAssistant.h"
#include "permissions/PermissionAssistantModel.h"
#include "permissions/PermissionAssistantView.h"
#include "permissions/PermissionDragSourceView.h"
#include "support/InterfaceLanguage.h"
#include "support/TestEnvironment.h"
#include "windows/FloatingPanelHost.h"

using namespace zeto;
using Stage = PermissionAssistantMachine::Stage;
using Outcome = PermissionAssistantMachine::Outcome;

namespace {

// Stands in for the desktop and the clock. The probes capture this and read the fields at each
// call, so a test changes a field and then calls probe() to let the assistant notice. For the same
// reason a Rig must stay where it was built. The assistant is declared last and is therefore
// destroyed first, while the fields its probes read still exist.
struct Rig {
    bool granted = false;
    double now = 100;
    int turnOns = 0;
    int opens = 0;
    bool settingsOpen = false;
    QList<Outcome> outcomes;
    std::unique_ptr<PermissionAssistant> assistant;

    // With switchWorks true, turning the permission on grants it at once; with false, the attempt
    // is counted but the permission stays off, which leads the assistant to open the settings.
    explicit Rig(bool switchWorks) {
        PermissionAssistant::Probes probes;
        probes.granted = [this] { return granted; };
        probes.now = [this] { return now; };
        probes.turnOn = [this, switchWorks] {
            ++turnOns;
            granted = switchWorks;
        };
        // The comma expression counts the call and then returns true, reporting that the settings
        // were opened; the docking test sees that through didOpenSettings().
        probes.openSettings = [this] { return ++opens, true; };
        // The list is built afresh at each call, so flipping settingsOpen makes the window appear
        // or vanish at the next probe.
        probes.windows = [this] {
            QList<OnScreenWindow> list;
            if (settingsOpen) {
                OnScreenWindow w;
                w.ownerPID = 7;
                w.ownerName = QStringLiteral("Settings");
                w.bounds = QRectF(100, 100, 400, 300);
                list.append(w);
            }
            return list;
        };
        assistant = std::make_unique<PermissionAssistant>(PermissionKind::accessibility, probes);
        // Set before any test calls start(), so an outcome reported during start() would be
        // recorded too.
        assistant->onFinished = [this](Outcome o) { outcomes.append(o); };
    }
};

}  // namespace

// The clock stands still at 100 through start(), and the grant is already known when it returns.
// At 101.5 the panel still shows it, and at 101.625 the run is over, so the moment lasts more than
// 1.5 and at most 1.625.
TEST(PermissionAssistant, SwitchesAccessibilityOnShowsTheGrantThenEnds) {
    Rig rig(true);
    rig.assistant->start();
    EXPECT_EQ(rig.turnOns, 1);
    EXPECT_EQ(rig.opens, 0);  // the switch worked: nothing else to open
    ASSERT_TRUE(rig.assistant->panel());
    EXPECT_TRUE(rig.assistant->panel()->panel()->isVisible());
    EXPECT_EQ(rig.assistant->model().phase().stage, Stage::granted);
    rig.now += 1.5;
    rig.assistant->probe();
    EXPECT_TRUE(rig.outcomes.isEmpty());
    rig.now += 0.125;
    rig.assistant->probe();
    EXPECT_EQ(rig.outcomes, QList<Outcome>{Outcome::granted});
    EXPECT_FALSE(rig.assistant->isRunning());
    // After the end, neither a further probe nor a cancel may report a second outcome.
    rig.assistant->probe();
    rig.assistant->cancel();
    EXPECT_EQ(rig.outcomes.size(), 1);  // ends once
}

// The settings window is listed before start(), so the assistant can dock beside it without
// waiting for a later probe.
TEST(PermissionAssistant, WithoutASwitchItOpensTheSettingsAndDocksBesideThem) {
    Rig rig(false);
    rig.settingsOpen = true;
    rig.assistant->start();
    EXPECT_EQ(rig.opens, 1);
    EXPECT_TRUE(rig.assistant->didOpenSettings());
    EXPECT_EQ(rig.assistant->model().phase().stage, Stage::waiting);
    // The check refuses overWindow alone and leaves open which side of the settings the panel
    // takes.
    EXPECT_NE(rig.assistant->model().dock(), PermissionAssistantDock::overWindow);
    // The user closes the settings without switching it on.
    rig.settingsOpen = false;
    // It takes two probes to end: at 101 the window is found missing, and at 103 its absence has
    // outlasted the machine's grace.
    rig.now += 1;
    rig.assistant->probe();
    rig.now += 2;
    rig.assistant->probe();
    EXPECT_EQ(rig.outcomes, QList<Outcome>{Outcome::settingsClosed});
}

// Clicks the button in the real view instead of calling cancel(), so the path from the button to
// the assistant is covered as well.
TEST(PermissionAssistant, ThePanelsCancelEndsIt) {
    Rig rig(false);
    rig.assistant->start();
    auto* view = qobject_cast<PermissionAssistantView*>(rig.assistant->panel()->host()->root());
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->heading()->text().contains(
        PermissionKinds::displayName(PermissionKind::accessibility)));
    view->closeButton()->click();
    EXPECT_EQ(rig.outcomes, QList<Outcome>{Outcome::cancelled});
    // The outcome is recorded by the time click() returns, but the panel may go away later, so its
    // hiding is waited for.
    EXPECT_TRUE(test::waitUntil([&] { return !rig.assistant->panel()->panel()->isVisible(); }));
}

// No Linux desktop lists applications to drag in, so even a bundled, dropped application is told
// where the desktop's own switch is, and nothing offers a drag.
TEST(PermissionAssistantView, TellsWhatTheDesktopShowsAndOffersNoDrag) {
    // The language is fixed because the checks below look for English words; the search for "list"
    // would prove nothing in another language.
    test::InterfaceLanguage english(AppLanguage::english);
    for (const PermissionKind kind :
         {PermissionKind::accessibility, PermissionKind::screenRecording})
        for (const bool dropped : {false, true}) {
            // The final true marks the application as bundled. Together with dropped this covers
            // the states in which a drag would be most expected.
            PermissionAssistantModel model(
                kind, QUrl::fromLocalFile(QStringLiteral("/opt/ZetoReader")), true);
            model.setDidDrop(dropped);
            PermissionAssistantView view(&model);
            EXPECT_EQ(view.heading()->text(), PermissionKinds::displayName(kind));
            EXPECT_EQ(view.detail()->text(), PermissionKinds::settingsInstruction(kind));
            EXPECT_FALSE(view.detail()->text().contains(QStringLiteral("list")));
            EXPECT_TRUE(view.findChildren<PermissionDragSourceView*>().isEmpty());
        }
    // The loop compares the view with the same function that supplies its text, so one sentence is
    // also pinned word for word.
    EXPECT_EQ(PermissionKinds::settingsInstruction(PermissionKind::accessibility),
              QStringLiteral("In the desktop's settings, open Accessibility and switch on "
                             "assistive technologies."));
}

// Where a translation stacks the two buttons, they stay at the trailing edge, as side by side.
TEST(PermissionAssistantView, StackedButtonsKeepToTheTrailingEdge) {
    // Set before the view is built, so that its buttons get their Hebrew labels, which are the
    // ones expected to stack.
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    PermissionAssistantModel model(PermissionKind::screenRecording,
                                   QUrl::fromLocalFile(QStringLiteral("/opt/ZetoReader")), false);
    model.onRestart = [] {};
    model.setPhase({Stage::needsRestart, std::nullopt});
    QWidget host;
    // The direction is set on the host alone; child widgets inherit it from their parent, so the
    // view is laid out right to left too.
    host.setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(&host);
    auto* view = new PermissionAssistantView(&model);
    layout->addWidget(view);
    // The host goes through a normal show and layout without appearing on the screen. Processing
    // events afterwards lets the layout settle before the geometry is read.
    host.setAttribute(Qt::WA_DontShowOnScreen);
    host.show();
    QCoreApplication::processEvents();
    const QRect restart = view->restartButton()->geometry();
    const QRect cancel = view->closeButton()->geometry();
    ASSERT_TRUE(view->restartButton()->isVisible() && view->closeButton()->isVisible());
    // If the labels became short enough to sit side by side, the edge checks below would no longer
    // test stacking, so the test stops here with a message.
    ASSERT_GE(cancel.top(), restart.bottom()) << "the Hebrew pair is no longer stacked";
    // Right to left, the trailing edge is the left one.
    EXPECT_LT(cancel.center().x(), view->width() / 2) << "Cancel at x " << cancel.x();
    EXPECT_LT(restart.center().x(), view->width() / 2) << "Restart at x " << restart.x();
}
