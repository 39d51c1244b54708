// Opens the main window or the settings window on the real display for the desktop tests, over
// throwaway models, and answers on standard output.
//   zeto_window_host main|settings DEFAULTS_FILE
// Once the window is framed it prints "window ID" (its X window) and "ready".
// Commands on standard input: "frame" prints "frame X Y W H" (the window with its decorations) and
// "client X Y W H"; "shot FILE" saves the screen as a PNG; "show" shows the window again; "close"
// closes it; "quit" closes it and exits; "aside PID" (main window) steps aside for the application
// with that process id and prints "aside VIEWABLE MS" when what follows would run: whether the
// server still showed the window then, and how long after the command.
#include <unistd.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimeZone>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/foundation/TextDirection.h"
#include "history/HomeModel.h"
#include "history/HomeRecentBooks.h"
#include "history/ReadingHistoryStore.h"
#include "mainwindow/MainWindowController.h"
#include "mainwindow/SettingsWindowController.h"
#include "mainwindow/fixture/SettingsFixture.h"
#include "platform/defaults/Defaults.h"
#include "platform/x11/linux/XcbDesktop.h"

using namespace zeto;

namespace {
void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}
QString rect(const char* name, const QRect& r) {
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(QLatin1String(name))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // As the application does: the interface language's direction for everything it draws.
    QGuiApplication::setLayoutDirection(interfaceLayoutDirection());
    // A tray application: closing its windows only hides them.
    app.setQuitOnLastWindowClosed(false);
    if (argc < 3) {
        std::fprintf(stderr, "usage: zeto_window_host main|settings DEFAULTS_FILE\n");
        return 2;
    }
    const QString which = QString::fromLocal8Bit(argv[1]);
    std::unique_ptr<Defaults> defaults = makeSuiteDefaults(QString::fromLocal8Bit(argv[2]));
    test::SettingsRig rig;
    std::unique_ptr<MainWindowController> main;
    std::unique_ptr<SettingsWindowController> settings;
    QWidget* window = nullptr;
    auto show = [&] {
        if (main)
            main->show();
        else
            settings->show();
    };
    if (which == QLatin1String("main")) {
        MainWindowContent content;
        content.navigation = std::make_shared<MainNavigation>(false);
        content.home = std::make_shared<HomeModel>();
        content.settings = std::shared_ptr<SettingsModel>(rig.model.get(), [](auto*) {});
        content.history =
            std::make_shared<ReadingHistoryStore>(std::nullopt, QTimeZone::systemTimeZone(), 0.5);
        content.recent = std::make_shared<HomeRecentBooks>();
        content.library = std::make_shared<LibraryModel>();
        main = std::make_unique<MainWindowController>(content, *defaults);
        window = main->window();
    } else {
        settings = std::make_unique<SettingsWindowController>(*rig.model, *defaults);
        window = settings->window();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    say(rect("screen", screen->availableGeometry()));
    show();
    // Ready once the window manager has framed the mapped window.
    QTimer ready;
    ready.setInterval(20);
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (window->isVisible() && window->frameGeometry() != window->geometry()) {
            ready.stop();
            say(QStringLiteral("window ") + QString::number(window->winId()));
            say(QStringLiteral("ready"));
        }
    });
    ready.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray buffer;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) {
            app.quit();
            return;
        }
        buffer.append(chunk, int(n));
        while (buffer.contains('\n')) {
            const int at = int(buffer.indexOf('\n'));
            const QByteArray command = buffer.left(at).trimmed();
            buffer.remove(0, at + 1);
            if (command == "frame") {
                say(rect("frame", window->frameGeometry()));
                say(rect("client", window->geometry()));
            } else if (command.startsWith("shot ")) {
                // The whole screen as the user sees it, saved as a PNG.
                const QString file = QString::fromLocal8Bit(command.mid(5));
                say(QGuiApplication::primaryScreen()->grabWindow(0).save(file)
                        ? QStringLiteral("saved")
                        : QStringLiteral("not saved"));
            } else if (command == "show") {
                show();
                say(QStringLiteral("shown"));
            } else if (command == "close") {
                window->close();
                say(QStringLiteral("closed"));
            } else if (command.startsWith("aside ") && main) {
                auto desktop = std::make_shared<x11::XcbDesktop>();
                const x11::RunningApplication other{command.mid(6).toLongLong(), {}, {}};
                const quint32 id = quint32(window->winId());
                QElapsedTimer since;
                since.start();
                main->stepAside(desktop, other, [desktop, id, since] {
                    say(QStringLiteral("aside %1 %2")
                            .arg(desktop->isViewable(id) ? 1 : 0)
                            .arg(since.elapsed()));
                });
            } else if (command == "quit") {
                window->close();
                defaults->sync();
                QTimer::singleShot(0, &app, &QApplication::quit);
            }
        }
    });
    return app.exec();
}
