// The main window's navigation, sidebar, index, help and controller, and the settings window's
// controller, offscreen.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>

#include "account/AccountSettingsModel.h"
#include "account/FeedbackModel.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRText.h"
#include "history/HomeModel.h"
#include "history/HomeRecentBooks.h"
#include "history/ReadingHistoryStore.h"
#include "mainwindow/ActivationPolicy.h"
#include "mainwindow/MainLinkList.h"
#include "mainwindow/MainNavigation.h"
#include "mainwindow/MainRootView.h"
#include "mainwindow/MainSettingsPage.h"
#include "mainwindow/MainSidebar.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/NavigationRow.h"
#include "mainwindow/SettingsNavigation.h"
#include "mainwindow/SettingsSearchField.h"
#include "mainwindow/SettingsWindowController.h"
#include "mainwindow/fixture/SettingsFixture.h"
#include "platform/x11/fake/FakeFrontApplication.h"
#include "support/TestEnvironment.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimeZone>

namespace zeto {
namespace {

using D = MainDestination;
using S = SettingsSection;

// Runs the queue twice, so that work left over from the first pass is done too. Deferred deletes
// are sent by hand because processEvents, called outside a running event loop, leaves them
// waiting, and replaced widgets would stay alive.
void turn() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The main window's models over a settings rig.
struct MainRig {
    // One flag decides both halves: with true the settings get an offline account and the
    // navigation offers the Account page, with false neither happens. If the two disagreed, the
    // navigation could offer a page that has no model behind it.
    explicit MainRig(bool account = false)
        : settings({}, account ? test::offlineAccount(false, QStringLiteral("reader@example.org"))
                               : nullptr) {
        content.navigation = std::make_shared<MainNavigation>(account);
        content.home = std::make_shared<HomeModel>();
        // The content wants a shared pointer but the settings rig owns the model, so the deleter
        // does nothing. A normal deleter would destroy the model a second time.
        content.settings = std::shared_ptr<SettingsModel>(settings.model.get(), [](auto*) {});
        content.history =
            std::make_shared<ReadingHistoryStore>(std::nullopt, QTimeZone::systemTimeZone(), 0.5);
        content.recent = std::make_shared<HomeRecentBooks>();
        content.library = std::make_shared<LibraryModel>();
    }
    // For rigs built with true: the account model is dereferenced without a check.
    AccountSettingsModel& account() { return *settings.model->accountModel(); }
    FeedbackModel& feedback() { return settings.model->feedback(); }
    // Declared before content, so it is destroyed after it: the model that content borrows is
    // still there while content goes away.
    test::SettingsRig settings;
    MainWindowContent content;
};

TEST(MainNavigation, DestinationsSelectionAndTheActiveSection) {
    // Without an account there are six destinations, and selecting Account returns false and
    // leaves the navigation where it began, at Home.
    MainNavigation without(false);
    EXPECT_EQ(without.destinations().size(), 6);
    EXPECT_FALSE(without.select(D::account));
    EXPECT_EQ(without.destination(), D::home);
    MainNavigation with(true);
    EXPECT_EQ(with.destinations(), allMainDestinations());
    // Raw values are matched by case: "Home" finds nothing, while lower-case "library" is found.
    EXPECT_EQ(mainDestinationFromRawValue(QStringLiteral("Home")), std::nullopt);
    EXPECT_EQ(mainDestinationFromRawValue(QStringLiteral("library")), D::library);

    MainNavigation n(true);
    // Voices, Shortcuts and Account are destinations of their own that also count as settings
    // sections. Settings by itself has no active section until one is set, which the lines after
    // the loop do.
    const std::pair<D, std::optional<S>> active[] = {
        {D::home, std::nullopt},     {D::library, std::nullopt}, {D::help, std::nullopt},
        {D::settings, std::nullopt}, {D::voices, S::voices},     {D::shortcuts, S::shortcuts},
        {D::account, S::account}};
    for (const auto& [destination, section] : active) {
        n.select(destination);
        EXPECT_EQ(n.activeSettingsSection(), section) << rawValue(destination).toStdString();
    }
    n.select(D::settings);
    n.setSettingsSection(S::reading);
    EXPECT_EQ(n.activeSettingsSection(), S::reading);
    // Selecting the destination already shown succeeds and is not treated as leaving it, so
    // Reading stays open.
    EXPECT_TRUE(n.select(D::settings));
    EXPECT_EQ(n.settingsSection(), S::reading) << "Settings keeps its page";
    // Leaving for Home clears the section before the destination changes.
    QList<QString> order;
    // Both signals write to one list, so their order can be compared. They are connected this late
    // so that only the move to Home is recorded.
    QObject::connect(&n, &MainNavigation::settingsSectionChanged, [&] { order << "section"; });
    QObject::connect(&n, &MainNavigation::destinationChanged, [&] { order << "destination"; });
    n.select(D::home);
    EXPECT_EQ(n.settingsSection(), std::nullopt);
    // The whole list is compared, so a signal sent twice would fail as well as one sent in the
    // wrong order.
    EXPECT_EQ(order, (QList<QString>{"section", "destination"}));
}

TEST(MainSidebar, TwoGroupsAroundARuleAndOneSelectedRow) {
    MainNavigation navigation(false);
    MainSidebar sidebar(navigation);
    // The tests below pick rows by their place in this list: row 1 is Library and row 4 is
    // Settings.
    EXPECT_EQ(sidebar.rowDestinations(),
              (QList<D>{D::home, D::library, D::voices, D::shortcuts, D::settings, D::help}));
    // Counts a row only when it is both selected and checked. A row on which the two flags
    // disagree adds nothing, so a current row that lost its check would bring the count to 0.
    auto selectedCount = [&] {
        int n = 0;
        for (NavigationRow* row : sidebar.rows()) n += row->isSelected() && row->isChecked();
        return n;
    };
    EXPECT_EQ(selectedCount(), 1);
    sidebar.rows()[4]->click();
    EXPECT_EQ(navigation.destination(), D::settings);
    // Opening a section inside Settings does not change the destination, so row 4 must keep the
    // selection.
    navigation.setSettingsSection(S::dyslexia);
    EXPECT_EQ(selectedCount(), 1);
    EXPECT_TRUE(sidebar.rows()[4]->isSelected());

    // A screen reader activates a row through its accessible action, which toggles the row
    // rather than clicking it: it must navigate all the same, and never unselect the current row.
    auto activate = [](NavigationRow* row) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row);
        // A failed assertion here leaves the lambda but not the test; the checks after the call
        // then fail on the destination.
        ASSERT_TRUE(accessible && accessible->actionInterface());
        const QStringList actions = accessible->actionInterface()->actionNames();
        ASSERT_FALSE(actions.isEmpty());
        // Takes whichever action the row offers first, as its name depends on the kind of button.
        accessible->actionInterface()->doAction(actions.first());
        turn();
    };
    activate(sidebar.rows()[1]);
    EXPECT_EQ(navigation.destination(), D::library);
    EXPECT_TRUE(sidebar.rows()[1]->isSelected() && sidebar.rows()[1]->isChecked());
    // The second activation of the same row is the hard case: a plain toggle would uncheck it and
    // leave no row current.
    activate(sidebar.rows()[1]);
    EXPECT_EQ(navigation.destination(), D::library);
    EXPECT_TRUE(sidebar.rows()[1]->isChecked());
    EXPECT_EQ(selectedCount(), 1);
    sidebar.rows()[1]->click();  // a click on the current row keeps it
    EXPECT_TRUE(sidebar.rows()[1]->isChecked());
    EXPECT_EQ(selectedCount(), 1);
    // A symbol with a filled form gets ".fill" added, and one without, such as "command", comes
    // back unchanged.
    EXPECT_EQ(NavigationRow::filledSymbol(QStringLiteral("house")), QStringLiteral("house.fill"));
    EXPECT_EQ(NavigationRow::filledSymbol(QStringLiteral("command")), QStringLiteral("command"));
}

// To a screen reader the rows are buttons, the one of the page shown selected; the keyboard's
// focus ring moves with the selection, wherever the selection came from.
TEST(MainSidebar, RowsAreSelectedButtonsAndTheFocusFollowsTheSelection) {
    test::InterfaceLanguage english(AppLanguage::english);
    MainNavigation navigation(false);
    MainSidebar sidebar(navigation);
    sidebar.show();
    sidebar.activateWindow();
    // QApplication::focusWidget reports a widget only while its window is active, and activation
    // arrives later from the window system. Without this wait the focus check below could read
    // null.
    ASSERT_TRUE(test::waitUntil([&] { return sidebar.isActiveWindow(); }, 5000));
    for (NavigationRow* row : sidebar.rows()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        // The rows are checked inside, as the test above shows, but must not be announced as
        // something to tick: the current page is told through the selected state.
        EXPECT_FALSE(accessible->state().checkable);
        EXPECT_EQ(accessible->state().selected, row->isSelected());
    }
    // Focus starts on Home's row, then the selection is changed through the navigation and not by
    // a click. A click could move the focus by itself and would prove nothing about the sidebar
    // following.
    sidebar.rows()[0]->setFocus(Qt::TabFocusReason);
    navigation.select(D::settings);
    EXPECT_EQ(QApplication::focusWidget(), sidebar.rows()[4]);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(sidebar.rows()[4])->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(sidebar.rows()[0])->state().selected);
}

TEST(MainSettingsIndex, ListsItsSevenSectionsFiltersAndOpensTheFirstMatch) {
    test::InterfaceLanguage english(AppLanguage::english);
    // Voices, Shortcuts and Account are missing here because they are reached as destinations of
    // their own.
    EXPECT_EQ(settingsIndexSections(), (QList<S>{S::general, S::reading, S::dyslexia, S::highlight,
                                                 S::textRecognition, S::feedback, S::about}));
    MainNavigation navigation(true);
    navigation.select(D::settings);
    MainSettingsIndex index(navigation);
    EXPECT_EQ(index.listedSections(), settingsIndexSections());
    // Row 0 is General. Its subtitle is compared as literal text, which is why the interface
    // language is set at the top.
    EXPECT_EQ(index.list()->rowViews()[0]->row().subtitle,
              QStringLiteral(u"Interface language · Setup · Run setup again"));
    EXPECT_EQ(MainSettingsIndex::subtitle(S::textRecognition), QStringLiteral("OCR engine"));
    // A query of nothing but spaces counts as no query: all seven sections stay listed, and
    // submitting opens the first, General.
    index.search()->setText(QStringLiteral("  "));
    EXPECT_EQ(index.listedSections().size(), 7);
    // The signal is emitted directly, in place of pressing Return in the field.
    emit index.search()->submitted();
    EXPECT_EQ(navigation.settingsSection(), S::general);
    // Clears the General left by the submit above. Otherwise the last check, that a query without
    // matches opens nothing, would find General still set.
    navigation.setSettingsSection(std::nullopt);
    index.search()->setText(QStringLiteral("spacing"));
    EXPECT_EQ(index.listedSections(), QList<S>{S::dyslexia});
    index.search()->setText(QStringLiteral("zzz"));
    // The notice exists once the list is empty, and submitting then must leave the section unset,
    // not fall back to an earlier match.
    ASSERT_NE(index.noMatches(), nullptr);
    emit index.search()->submitted();
    EXPECT_EQ(navigation.settingsSection(), std::nullopt);
}

TEST(MainHelpView, FiveLinksOnlyTheWebsiteLeavesAndSectionsOpenThroughSettings) {
    test::InterfaceLanguage hebrew(AppLanguage::hebrew);
    MainNavigation navigation(false);
    int opened = 0;
    // The callback stands in for opening the website, so the test can count the calls and no
    // browser starts.
    MainHelpView help(navigation, {[&] { ++opened; }});
    const auto& rows = help.list()->rowViews();
    ASSERT_EQ(rows.size(), 5);
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->row().isExternal, i == 4);
        EXPECT_EQ(rows[i]->isLast(), i == 4);
    }
    // The website row's subtitle sits between a left-to-right isolate and its closing mark, so
    // that it keeps its own order inside Hebrew text.
    EXPECT_TRUE(rows[4]->row().subtitle.startsWith(QStringLiteral(u"\u2066")));
    EXPECT_TRUE(rows[4]->row().subtitle.endsWith(QStringLiteral(u"\u2069")));
    // In a right-to-left interface the outward arrow points to the left.
    EXPECT_EQ(rows[4]->trailingSymbol(), QStringLiteral("arrow.up.backward")) << "mirrored";
    // Linux chords hold no Command key: shortcuts show a keyboard wherever they are offered.
    EXPECT_EQ(rows[1]->row().symbol, QStringLiteral("keyboard"));
    EXPECT_EQ(MainDestinations::symbol(D::shortcuts), QStringLiteral("keyboard"));
    EXPECT_EQ(SettingsSections::symbol(S::shortcuts), QStringLiteral("keyboard"));
    // This link changes two things, the destination to Settings and the section to Feedback. The
    // next one goes straight to Shortcuts, which is a destination of its own.
    rows[0]->click();
    EXPECT_EQ(navigation.destination(), D::settings);
    EXPECT_EQ(navigation.settingsSection(), S::feedback);
    rows[1]->click();
    EXPECT_EQ(navigation.destination(), D::shortcuts);
    rows[4]->click();
    // Exactly 1 after three clicks: the two links inside the window did not run the callback.
    EXPECT_EQ(opened, 1);
}

TEST(MainRootView, EachPageHasItsOwnScrollViewAndBackReturnsToAFreshIndex) {
    test::InterfaceLanguage english(AppLanguage::english);
    MainRig rig;
    MainRootView root(rig.content, true);
    root.resize(1000, 700);
    MainNavigation& navigation = *rig.content.navigation;
    navigation.select(D::settings);
    // The root view is read only after a turn, once it has acted on the navigation. Pointers are
    // fetched again after each change, as a page that has been replaced may already be deleted.
    turn();
    auto* index = qobject_cast<MainSettingsIndex*>(root.page());
    ASSERT_NE(index, nullptr);
    // "dys" leaves Dyslexia as the first match, so submitting opens that section.
    index->search()->setText(QStringLiteral("dys"));
    emit index->search()->submitted();
    turn();
    // The identity joins the raw values of destination and section: "settings" and "dyslexia" give
    // "settingsdyslexia". The scroll area carries the same name, which shows that it belongs to
    // this page and is not shared.
    EXPECT_EQ(root.pageIdentity(), QStringLiteral("settingsdyslexia"));
    auto* page = qobject_cast<MainSettingsPage*>(root.page());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->backButton(), nullptr);
    EXPECT_EQ(root.scrollArea()->objectName(), QStringLiteral("settingsdyslexia"));
    // Going back builds a new index instead of showing the old one: the "dys" typed before is gone
    // and the view is at the top.
    page->backButton()->click();
    turn();
    index = qobject_cast<MainSettingsIndex*>(root.page());
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(index->search()->text().isEmpty());
    EXPECT_EQ(root.scrollArea()->verticalScrollBar()->value(), 0);
    // Pages reached directly have no way back.
    navigation.select(D::voices);
    turn();
    page = qobject_cast<MainSettingsPage*>(root.page());
    ASSERT_NE(page, nullptr);
    // The page has the same class as the one opened from the index, so both the button and its
    // shortcut must be tested for null before use.
    EXPECT_EQ(page->backButton(), nullptr);
    EXPECT_EQ(page->backShortcut(), nullptr);
    // The library page is never in a scroll view.
    navigation.select(D::library);
    turn();
    EXPECT_EQ(root.scrollArea(), nullptr);
}

TEST(MainWindowController, ShowCentresOnceRefusesUnlistedPagesAndClosingGoesBackToTheTray) {
    MainRig rig;
    // Starts empty, so there is no frame from an earlier run and the first show has none to
    // restore.
    MemoryDefaults defaults;
    MainWindowController controller(rig.content, defaults);
    EXPECT_FALSE(controller.hasSavedFrame());
    EXPECT_EQ(controller.window()->minimumSize(), MainWindowController::kMinimumSize);
    QDateTime clock(QDate(2026, 5, 1), QTime(8, 0));
    // Set before show, because show takes the time from this hook and passes it to the home page.
    controller.clock = [&] { return clock; };
    // This rig has no account, so the page asked for is refused and the window still opens, on
    // Home.
    controller.show(D::account);
    EXPECT_EQ(rig.content.navigation->destination(), D::home);
    EXPECT_TRUE(controller.hasSavedFrame());
    EXPECT_EQ(rig.content.home->now(), clock);
    EXPECT_EQ(activation::policy(), ActivationPolicy::regular);
    // Showing the window also makes it the one that the settings model attaches its sheets to.
    EXPECT_EQ(rig.settings.model->anchorWindow(), controller.window());

    rig.content.navigation->select(D::library);
    // The sample must be listed as available, or no preview would start and the check after
    // closing would pass without testing anything.
    rig.settings.samples->available = {QStringLiteral("a")};
    rig.settings.model->previewCloudVoice(QStringLiteral("a"));
    int closes = 0;
    controller.onClose = [&] { ++closes; };
    // Closing works in two steps. The sample stops inside the call, while the activation policy
    // changes a turn later, so the checks before and after turn() cannot be swapped.
    controller.window()->close();
    EXPECT_FALSE(rig.settings.model->previewingVoiceID()) << "closing stops the sample at once";
    EXPECT_EQ(activation::policy(), ActivationPolicy::regular) << "until the next turn";
    turn();
    EXPECT_EQ(activation::policy(), ActivationPolicy::accessory);
    EXPECT_EQ(closes, 1);
    // Without an argument, show keeps the current destination; Library was chosen before closing
    // so that this differs from the starting page.
    controller.show();
    EXPECT_EQ(rig.content.navigation->destination(), D::library) << "the page left open";
    EXPECT_TRUE(defaults.contains(QString::fromLatin1(MainWindowController::frameAutosaveName)));
    // The activation policy belongs to the process and not to this rig, so the test closes its
    // window and lets the policy settle before it ends.
    controller.window()->close();
    turn();
}

TEST(MainWindowController, PageHooksRunWhileTheWindowIsVisible) {
    // The account is needed here: the test enters the Account page and uses its model.
    MainRig rig(true);
    MemoryDefaults defaults;
    MainWindowController controller(rig.content, defaults);
    int disclosures = 0;
    controller.onTelemetryDisclosureShown = [&] { ++disclosures; };
    MainNavigation& navigation = *rig.content.navigation;
    // Hidden: nothing until the next show.
    navigation.select(D::settings);
    navigation.setSettingsSection(S::about);
    // The turn gives a hook that was wrongly queued the chance to run, so the zero below means
    // something.
    turn();
    EXPECT_EQ(disclosures, 0);
    controller.show();
    turn();
    // The test asks for at least one report and does not fix the number, so later counts are
    // compared with the one saved here.
    EXPECT_GE(disclosures, 1);
    const int afterShow = disclosures;
    // About is already the section, so setting it again would be no change. Going through none
    // first makes it a new entry.
    navigation.setSettingsSection(std::nullopt);
    navigation.setSettingsSection(S::about);
    turn();
    EXPECT_GT(disclosures, afterShow);
    // Planted while About is showing, so only entering Account can clear it.
    rig.account().setStatus(QStringLiteral("left from before"), ZRStatusKind::error);
    navigation.select(D::account);
    turn();
    EXPECT_TRUE(rig.account().statusText().isEmpty()) << "entering Account clears its status";
    EXPECT_EQ(rig.account().signedInEmail(), QStringLiteral("reader@example.org"));
    // The feedback page reads the address again when it comes into view.
    rig.settings.account->state()->setSignedIn(true, QStringLiteral("other@example.org"));
    navigation.select(D::settings);
    navigation.setSettingsSection(S::feedback);
    turn();
    EXPECT_EQ(rig.feedback().knownEmail(), QStringLiteral("other@example.org"));
    controller.window()->close();
    turn();
}

// A quick action runs only once the window is off the screen: not while the server still shows
// it, one frame after it stops, and never before the least delay.
TEST(MainWindowController, SteppingAsideWaitsUntilTheWindowIsGoneAndWakesTheOtherApplication) {
    MainRig rig;
    MemoryDefaults defaults;
    MainWindowController controller(rig.content, defaults);
    controller.show();
    auto desktop = std::make_shared<x11::FakeFrontApplication>();
    const quint32 id = quint32(controller.window()->winId());
    // The fake decides which windows the server still shows. Listing the id keeps this window on
    // screen for the controller although Qt has already hidden it.
    desktop->viewable.insert(id);
    const x11::RunningApplication editor{4242, QStringLiteral("org.example.Editor"),
                                         QStringLiteral("Editor")};
    QElapsedTimer since;
    since.start();
    // Empty until the action runs, then the time it ran, so one variable serves both the wait and
    // the timing checks.
    std::optional<qint64> ranAt;
    controller.stepAside(desktop, editor, [&] { ranAt = since.elapsed(); });
    // Hiding the window and asking for the editor happen inside the call, before events are
    // processed; only the action is put off.
    EXPECT_FALSE(controller.window()->isVisible());
    ASSERT_EQ(desktop->activationRequests.size(), 1);
    EXPECT_EQ(desktop->activationRequests.first(), editor);
    // Still mapped past the least delay: nothing runs.
    EXPECT_FALSE(test::waitUntil([&] { return ranAt.has_value(); },
                                 MainWindowController::kStepAsideDelayMs + 150));
    desktop->viewable.clear();
    // Read straight after the window is taken off the list, with no events processed between. If
    // this gives 400, the action may run at 416 at the earliest.
    const qint64 unmappedAt = since.elapsed();
    ASSERT_TRUE(test::waitUntil([&] { return ranAt.has_value(); }));
    EXPECT_GE(*ranAt, unmappedAt + 16) << "one frame after the window went";

    // Gone at once and nobody to hand back to: the least delay still holds.
    controller.show();
    // The window is no longer listed, so it counts as gone from the start. The requests, timer and
    // result are cleared because old values would satisfy the checks below at once.
    desktop->activationRequests.clear();
    since.restart();
    ranAt.reset();
    controller.stepAside(desktop, std::nullopt, [&] { ranAt = since.elapsed(); });
    ASSERT_TRUE(test::waitUntil([&] { return ranAt.has_value(); }));
    EXPECT_GE(*ranAt, MainWindowController::kStepAsideDelayMs);
    // With no application to hand back to, no activation is asked for.
    EXPECT_TRUE(desktop->activationRequests.isEmpty());

    // A controller gone before the window went runs nothing.
    auto doomed = std::make_unique<MainWindowController>(rig.content, defaults);
    doomed->show();
    bool ran = false;
    doomed->stepAside(desktop, std::nullopt, [&] { ran = true; });
    // No events have run since stepAside, so the action is still pending when the controller is
    // destroyed. The wait below lasts 150 ms past the least delay, long enough for a surviving
    // timer to show itself.
    doomed.reset();
    EXPECT_FALSE(
        test::waitUntil([&] { return ran; }, MainWindowController::kStepAsideDelayMs + 150));
}

TEST(SettingsWindowController, OpensAtOfferedSectionsReportsTheDisclosureAndStopsPreviews) {
    test::InterfaceLanguage english(AppLanguage::english);
    test::SettingsRig rig;
    MemoryDefaults defaults;
    SettingsWindowController controller(*rig.model, defaults);
    EXPECT_EQ(controller.window()->minimumSize(), SettingsWindowController::kMinimumSize);
    EXPECT_EQ(controller.window()->maximumSize(), SettingsWindowController::kMaximumSize);
    int disclosures = 0;
    controller.onTelemetryDisclosureShown = [&] { ++disclosures; };
    // The rig has no account, so this section is not in the list and the window opens at General
    // instead.
    controller.show(S::account);
    EXPECT_EQ(controller.navigation().selection(), S::general) << "no account: not offered";
    turn();
    EXPECT_EQ(disclosures, 0);
    // The last row is About, the section that reports the disclosure; General reported none.
    controller.rootView()->sidebar()->rows().last()->click();
    EXPECT_EQ(controller.navigation().selection(), S::about);
    turn();
    EXPECT_EQ(disclosures, 1);
    // The choice is written under this key as the section's raw value. The second controller at
    // the end of the test depends on it.
    EXPECT_EQ(defaults.string(QString::fromLatin1(SettingsNavigation::lastSectionKey)),
              QStringLiteral("about"));

    // A query that matches nothing leaves the page and Return does nothing.
    controller.rootView()->sidebar()->search()->setText(QStringLiteral("zzz"));
    turn();
    // Filtering empties the sidebar's rows but must not touch the selection, which stays on About
    // even when the query is submitted.
    EXPECT_TRUE(controller.rootView()->sidebar()->rows().isEmpty());
    EXPECT_NE(controller.rootView()->sidebar()->noMatches(), nullptr);
    emit controller.rootView()->sidebar()->search()->submitted();
    EXPECT_EQ(controller.navigation().selection(), S::about);
    controller.rootView()->sidebar()->search()->setText(QStringLiteral("spacing"));
    emit controller.rootView()->sidebar()->search()->submitted();
    turn();
    EXPECT_EQ(controller.navigation().selection(), S::dyslexia);

    rig.samples->available = {QStringLiteral("a")};
    rig.model->previewCloudVoice(QStringLiteral("a"));
    controller.window()->close();
    // No turn comes between closing and this check, so the preview has to stop within close
    // itself.
    EXPECT_FALSE(rig.model->previewingVoiceID());
    // Built on the same defaults, so it opens at the last section chosen, Dyslexia, and not at
    // General.
    SettingsWindowController again(*rig.model, defaults);
    EXPECT_EQ(again.navigation().selection(), S::dyslexia);
}

TEST(SettingsWindowController, ShowingRefreshesTheAccountAndFeedbackPanes) {
    test::SettingsRig rig({}, test::offlineAccount(false, QStringLiteral("reader@example.org")));
    MemoryDefaults defaults;
    SettingsWindowController controller(*rig.model, defaults);
    EXPECT_TRUE(controller.navigation().sections().contains(S::account));
    // Both panes get a stale status before the window is shown, so that an empty text afterwards
    // can only come from the refresh.
    rig.model->accountModel()->setStatus(QStringLiteral("old"), ZRStatusKind::error);
    rig.model->feedback().setStatus(QStringLiteral("old"), ZRStatusKind::success);
    controller.show(S::account);
    EXPECT_EQ(controller.navigation().selection(), S::account);
    EXPECT_TRUE(rig.model->accountModel()->statusText().isEmpty());
    EXPECT_EQ(rig.model->accountModel()->signedInEmail(), QStringLiteral("reader@example.org"));
    // Feedback is refreshed too, although the window opened at Account.
    EXPECT_TRUE(rig.model->feedback().statusText().isEmpty());
    EXPECT_EQ(rig.model->feedback().knownEmail(), QStringLiteral("reader@example.org"));
    // The account section's sheets attach where the model's do.
    EXPECT_EQ(rig.model->accountModel()->anchorWindow(), controller.window());
    controller.window()->close();
}

}  // namespace
}  // namespace zeto
