/*
 * Builds the application's menu once as an unshown menu bar and lends its actions to each window
 * that asks. The one shared command target owns that bar and the two coordinator commands. A
 * triggered Settings, Go or Help item goes through that target, which looks the command up at that
 * moment, while edit and window items act on whatever has the focus or is active. Installing again
 * replaces the commands and destroys the former bar with its actions, so a window shows the new
 * items only after it is attached again.
 */
#include "app/AppMainMenu.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWidget>

#include "foundation/Localization.h"
#include "platform/process/ApplicationTermination.h"

namespace zeto {

namespace {

QString applicationName() {
    return QCoreApplication::applicationName();
}

// Adds one item whose title is translated here, at build time, so a later change of language shows
// only in a menu built anew. An already filled title, as from titleWithName, goes through the
// lookup a second time.
QAction* addItem(QMenu* menu, const QString& english, const QKeySequence& key,
                 std::function<void()> run) {
    QAction* item = menu->addAction(localizedString(english));
    item->setShortcut(key);
    // The item is also the connection's context, so the captured function is released with the
    // item when its menu is destroyed.
    QObject::connect(item, &QAction::triggered, item, [run = std::move(run)] { run(); });
    return item;
}

// "Hide %@" and the like: the format is localised first, then filled.
QString titleWithName(const QString& english) {
    return localizedString(english).replace(QStringLiteral("%@"), applicationName());
}

// What a text field of ours does with an edit command; nothing when it has none.
void sendToFocus(const char* slot) {
    // The slot is found by name at run time, so any focused widget that declares "undo", "copy"
    // and so on responds, without this code knowing its class.
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

// The application's own windows (main, settings, audiobooks, setup). Not the tray's icon, which
// on X11 is a window of ours outside the window manager, nor the floating panels, which show and
// hide with the reads.
void hideApplication() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        // The type is compared whole because Qt::Tool and Qt::Popup contain the Qt::Window bit: a
        // test of that bit alone would hide floating panels too.
        if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog) &&
            !window->windowFlags().testFlag(Qt::BypassWindowManagerHint))
            window->hide();
    }
}

}  // namespace

AppMenuCommandTarget& AppMenuCommandTarget::shared() {
    // Allocated and never deleted, so the menu bar it holds is not destroyed among the statics at
    // exit, when the QApplication that widgets need may be gone.
    static AppMenuCommandTarget* target = new AppMenuCommandTarget;
    return *target;
}

// Defined here, where QMenuBar is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
AppMenuCommandTarget::~AppMenuCommandTarget() = default;

void AppMenuCommandTarget::openSettings() {
    // Both levels may be empty: no commands at all under the minimal menu, or a command left
    // unset, and calling an empty std::function throws.
    if (commands && commands->openSettings)
        commands->openSettings();
}

// Carries an item's data, such as "library", to the main window. The commands are read when the
// item is triggered, not when it was built.
void AppMenuCommandTarget::go(const QAction* sender) {
    if (!sender || !commands || !commands->openMainWindow)
        return;
    const QString raw = sender->data().toString();
    if (isMainDestination(raw))
        commands->openMainWindow(raw);
}

// Deletes the bar held before, along with its menus and actions; Qt then removes those actions
// from the window bars that were sharing them.
void AppMenuCommandTarget::setMainMenu(std::unique_ptr<QMenuBar> menu) {
    menu_ = std::move(menu);
}

bool isMainDestination(const QString& raw) {
    // Compared exactly, case included: "home" passes and "Home" does not. "settings" and "account"
    // are accepted too, though no item built here carries them.
    static const QStringList destinations{QStringLiteral("home"),     QStringLiteral("library"),
                                          QStringLiteral("voices"),   QStringLiteral("shortcuts"),
                                          QStringLiteral("settings"), QStringLiteral("account"),
                                          QStringLiteral("help")};
    return destinations.contains(raw);
}

void installMainMenu(std::optional<AppMenuCommands> commands) {
    AppMenuCommandTarget& target = AppMenuCommandTarget::shared();
    // Stored even when empty, so installing the minimal menu also drops commands from an earlier
    // full one.
    target.commands = std::move(commands);
    const bool full = target.commands.has_value();
    // Has no parent and is never shown itself: it only owns the menus whose actions the windows'
    // bars share.
    auto bar = std::make_unique<QMenuBar>();

    QMenu* application = bar->addMenu(applicationName());
    if (full) {
        addItem(application, titleWithName(QStringLiteral("About %@")), {}, [] {
            QMessageBox::about(
                nullptr, applicationName(),
                applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        });
        application->addSeparator();
        addItem(application, QStringLiteral("Settings…"), QKeySequence(Qt::CTRL | Qt::Key_Comma),
                [] { AppMenuCommandTarget::shared().openSettings(); });
        application->addSeparator();
    }
    addItem(application, titleWithName(QStringLiteral("Hide %@")),
            QKeySequence(Qt::CTRL | Qt::Key_H), hideApplication);
    application->addSeparator();
    // The same function the desktop environment uses to end the application, so both ways of
    // quitting take one path.
    addItem(application, titleWithName(QStringLiteral("Quit %@")),
            QKeySequence(Qt::CTRL | Qt::Key_Q), terminateApplication);

    QMenu* edit = bar->addMenu(localizedString(QStringLiteral("Edit")));
    addItem(edit, QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z),
            [] { sendToFocus("undo"); });
    addItem(edit, QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
            [] { sendToFocus("redo"); });
    edit->addSeparator();
    addItem(edit, QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X),
            [] { sendToFocus("cut"); });
    addItem(edit, QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C),
            [] { sendToFocus("copy"); });
    addItem(edit, QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V),
            [] { sendToFocus("paste"); });
    addItem(edit, QStringLiteral("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A),
            [] { sendToFocus("selectAll"); });

    if (full) {
        QMenu* go = bar->addMenu(localizedString(QStringLiteral("Go")));
        // The first of each pair is the untranslated value that isMainDestination must know; the
        // second is the title to translate. A value it does not know would make an item that does
        // nothing.
        const std::pair<const char*, const char*> destinations[] = {{"home", "Home"},
                                                                    {"library", "Library"},
                                                                    {"voices", "Voices"},
                                                                    {"shortcuts", "Shortcuts"}};
        int position = 0;
        for (const auto& [raw, title] : destinations) {
            ++position;
            QAction* item = go->addAction(localizedString(QString::fromLatin1(title)));
            item->setData(QString::fromLatin1(raw));
            // The position counts from 1, so the order of the table sets the keys: "voices" is
            // third and gets Key_0 + 3, which is Ctrl+3.
            item->setShortcut(QKeySequence(Qt::CTRL | (Qt::Key_0 + position)));
            QObject::connect(item, &QAction::triggered, item,
                             [item] { AppMenuCommandTarget::shared().go(item); });
        }
    }

    QMenu* window = bar->addMenu(localizedString(QStringLiteral("Window")));
    addItem(window, QStringLiteral("Close"), QKeySequence(Qt::CTRL | Qt::Key_W), [] {
        // The window is looked up when the item is triggered. close() sends it a close event,
        // which it may refuse.
        if (QWidget* active = QApplication::activeWindow())
            active->close();
    });
    addItem(window, QStringLiteral("Minimize"), QKeySequence(Qt::CTRL | Qt::Key_M), [] {
        if (QWidget* active = QApplication::activeWindow())
            active->showMinimized();
    });

    if (full) {
        QMenu* help = bar->addMenu(localizedString(QStringLiteral("Help")));
        QAction* item = help->addAction(localizedString(QStringLiteral("ZetoReader Help")));
        item->setData(QStringLiteral("help"));
        item->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Question));
        QObject::connect(item, &QAction::triggered, item,
                         [item] { AppMenuCommandTarget::shared().go(item); });
    }
    // Handed over last, once complete; until here mainMenu() still returns the previous bar.
    target.setMainMenu(std::move(bar));
}

QMenuBar* attachMainMenu(QWidget* window) {
    const QMenuBar* menu = AppMenuCommandTarget::shared().mainMenu();
    // The layout is required because it is what places the bar; a window without one is left
    // unchanged.
    if (!menu || !window || !window->layout())
        return nullptr;
    // A child of the window, which deletes it; the shared actions stay with the installed menu.
    auto* bar = new QMenuBar(window);
    // The same items: one action, however many windows show it.
    bar->addActions(menu->actions());
    window->layout()->setMenuBar(bar);
    return bar;
}

}  // namespace zeto
