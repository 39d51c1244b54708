// The shell around the coordinator: the application's own menu, the session's signals and the
// display check.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <csignal>

#include "app/AppMainMenu.h"
#include "foundation/Localization.h"
#include "platform/process/TerminationSignals.h"
#include "platform/x11/DisplayProbe.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// Separators become "-", so comparing one list checks the items, their order and their grouping
// together.
QStringList titles(const QList<QAction*>& actions) {
    QStringList out;
    for (const QAction* action : actions)
        out << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

// Matches the title as displayed, so a caller running in Hebrew has to pass the localized one.
// Gives null when nothing matches.
QMenu* menuTitled(const QString& title) {
    for (QAction* action : AppMenuCommandTarget::shared().mainMenu()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// The language and the installed menu are shared by the whole process, so each test starts in
// English, where titles can be written as literals, and both are reset afterwards.
class MainMenu : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Localization::shared().language;
        Localization::shared().language = AppLanguage::english;
        QCoreApplication::setApplicationName(QStringLiteral("ZetoReader"));
    }
    void TearDown() override {
        Localization::shared().language = saved_;
        // Replaces the test's menu, whose commands hold references to local variables of a test
        // body that has already returned.
        installMainMenu(std::nullopt);
    }

private:
    AppLanguage saved_ = AppLanguage::hebrew;
};

}  // namespace

TEST_F(MainMenu, TheMinimalMenuHidesAndQuitsOnly) {
    // Without commands there is nothing for Settings, the pages or Help to call, so those entries
    // are absent and not merely disabled.
    installMainMenu(std::nullopt);
    EXPECT_EQ(titles(AppMenuCommandTarget::shared().mainMenu()->actions()),
              (QStringList{"ZetoReader", "Edit", "Window"}));
    QMenu* application = menuTitled(QStringLiteral("ZetoReader"));
    ASSERT_TRUE(application);
    EXPECT_EQ(titles(application->actions()),
              (QStringList{"Hide ZetoReader", "-", "Quit ZetoReader"}));
    EXPECT_EQ(application->actions().last()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(MainMenu, TheFullMenuReachesTheSettingsAndEveryPage) {
    int settings = 0;
    QStringList destinations;
    // Both commands only record that they were called, which lets the test trigger items without
    // any real window behind them.
    installMainMenu(
        AppMenuCommands{[&] { ++settings; }, [&](const QString& d) { destinations << d; }});
    EXPECT_EQ(titles(AppMenuCommandTarget::shared().mainMenu()->actions()),
              (QStringList{"ZetoReader", "Edit", "Go", "Window", "Help"}));
    QMenu* application = menuTitled(QStringLiteral("ZetoReader"));
    ASSERT_TRUE(application);
    // No "Hide Others" nor "Show All": an X11 application cannot hide the others (README).
    EXPECT_EQ(titles(application->actions()),
              (QStringList{"About ZetoReader", "-", "Settings…", "-", "Hide ZetoReader", "-",
                           "Quit ZetoReader"}));
    // Separators count in the index: 0 is About, 1 a separator, 2 Settings.
    application->actions()[2]->trigger();
    EXPECT_EQ(settings, 1);

    QMenu* go = menuTitled(QStringLiteral("Go"));
    ASSERT_TRUE(go);
    EXPECT_EQ(titles(go->actions()), (QStringList{"Home", "Library", "Voices", "Shortcuts"}));
    // Qt's digit keys are consecutive, so i = 2 gives Key_3, the shortcut of Voices.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(go->actions()[i]->shortcut(),
                  QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_1 + i))));
    for (QAction* item : go->actions()) item->trigger();
    menuTitled(QStringLiteral("Help"))->actions().first()->trigger();
    // Pages are named by fixed lowercase identifiers, not by the titles shown. The fifth comes
    // from the first item of Help, which is not part of Go.
    EXPECT_EQ(destinations, (QStringList{"home", "library", "voices", "shortcuts", "help"}));

    // An item naming no page does nothing.
    QAction stray;
    stray.setData(QStringLiteral("nowhere"));
    AppMenuCommandTarget::shared().go(&stray);
    // Still the five from above: the unknown name added nothing.
    EXPECT_EQ(destinations.size(), 5);
}

// The menu's key equivalents work in a window that shows it, while that window is active, and
// nowhere else.
TEST_F(MainMenu, AWindowGivenTheMenuAnswersItsKeys) {
    int settings = 0;
    QStringList destinations;
    installMainMenu(
        AppMenuCommands{[&] { ++settings; }, [&](const QString& d) { destinations << d; }});
    // Activation can arrive later through the event loop, and shortcuts depend on the active
    // window, so the keys are sent only once it has taken effect.
    const auto activate = [](QWidget& window) {
        window.show();
        QApplication::setActiveWindow(&window);
        return zeto::test::waitUntil([&] { return QApplication::activeWindow() == &window; });
    };

    // The control case: the same layout and the same key, with the menu installed in the process
    // but not attached to this window.
    QWidget plain;
    new QVBoxLayout(&plain);
    ASSERT_TRUE(activate(plain));
    QTest::keyClick(&plain, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settings, 0) << "a window without the menu";

    QWidget window;
    new QVBoxLayout(&window);
    QMenuBar* bar = attachMainMenu(&window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(titles(bar->actions()), (QStringList{"ZetoReader", "Edit", "Go", "Window", "Help"}));
    ASSERT_TRUE(activate(window));
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settings, 1);
    // Ctrl+2 is the second item of Go, hence "library".
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(destinations, QStringList{"library"});
    // This has to stay the last key, since it hides the window that receives them.
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(window.isVisible()) << "Close closes the active window";
}

TEST_F(MainMenu, InHebrewTheTitlesComeFromTheTableAndTheKeysStay) {
    Localization::shared().language = AppLanguage::hebrew;
    // Installed after the language is switched, so that the titles are built in Hebrew.
    installMainMenu(AppMenuCommands{[] {}, [](const QString&) {}});
    QMenu* edit = menuTitled(localizedString(QStringLiteral("Edit")));
    ASSERT_TRUE(edit);
    // Without this check a missing translation would go unnoticed, because the lookup above would
    // succeed just as well if localizedString handed back "Edit" itself.
    EXPECT_NE(edit->title(), QStringLiteral("Edit"));
    EXPECT_EQ(edit->actions().first()->text(), localizedString(QStringLiteral("Undo")));
    EXPECT_EQ(edit->actions().first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QMenu* application = menuTitled(QStringLiteral("ZetoReader"));
    ASSERT_TRUE(application);
    // The table's text keeps "%@" as the place for the application's name, so the expected title
    // has to fill it in.
    EXPECT_EQ(application->actions().last()->text(),
              localizedString(QStringLiteral("Quit %@")).replace("%@", "ZetoReader"));
}

TEST(TerminationSignals, SigtermAndSigintReachTheMainLoopOnce) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QList<int> received;
        {
            // Lives only inside this block, so the next signal of the loop gets an object and a
            // handler of its own.
            TerminationSignals termination([&](int s) { received << s; });
            ::raise(signal);
            ::raise(signal);  // folded into the first while it waits for the main loop
            // raise() returns only after the signal has been handled on this thread, so a handler
            // called directly from it would already have filled the list.
            EXPECT_TRUE(received.isEmpty())
                << "the handler runs on the main loop, not in the signal";
            EXPECT_TRUE(zeto::test::waitUntil([&] { return !received.isEmpty(); }, 5000));
            // Gives a second delivery the chance to arrive; otherwise the check for exactly one
            // entry could pass too early.
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(received, QList<int>{signal});
    }
}

TEST(DisplayProbe, WithoutDisplayThereIsNone) {
    // Kept as bytes because a null value (not set) and an empty one must be told apart when it is
    // restored.
    const QByteArray saved = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_FALSE(x11::canOpenDisplay());
    // A display that is named but has no server must fail as well: the probe has to try to
    // connect, not just look at the variable.
    qputenv("DISPLAY", ":4321");  // nobody listens there
    EXPECT_FALSE(x11::canOpenDisplay());
    // Writing a null value back would leave DISPLAY set but empty for the tests that follow.
    if (saved.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", saved);
}
