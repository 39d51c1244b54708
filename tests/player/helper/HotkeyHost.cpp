// A small host of the real hot keys and player on the test desktop, driven from outside.
//   zeto_hotkey_host manager            the five default chords through HotkeyManager; prints
//                                       "fired <action>", then "chord up" once its key is up,
//                                       "clash: <toast>", "log: <hot-key log>"
//   zeto_hotkey_host hold KEYCODE MODS  another client holding one chord ("holding" / "refused")
//   zeto_hotkey_host player DEFAULTS    the floating player over a defaults file; prints
//                                       "shown X Y W H" and, after each drag, "snapped ANCHOR X Y"
//   zeto_hotkey_host window             an ordinary focused window ("ready")
//   zeto_hotkey_host screenshot FILE    the whole screen into a PNG
#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <cstdio>

#include "foundation/AppSettings.h"
#include "foundation/Localization.h"
#include "platform/defaults/Defaults.h"
#include "platform/hotkeys/GlobalHotKeys.h"
#include "player/HotkeyManager.h"
#include "player/PanelBackgroundView.h"
#include "player/PlaybackController.h"
#include "player/StatusHUD.h"
#include "windows/FloatingPanel.h"

using namespace zeto;

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void logToStdout(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "zetoreader.hotkey")
        say(QStringLiteral("log: ") + message);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Localization::shared().language = AppLanguage::english;
    const QStringList args = app.arguments();
    const QString mode = args.value(1);

    if (mode == QLatin1String("hold") && args.size() == 4) {
        auto keys = hotkeys::makeX11GlobalHotKeys();
        hotkeys::GlobalHotKeys::Ref ref = 0;
        const int status = keys->registerHotKey(args[2].toUInt(), args[3].toUInt(), 1, &ref);
        say(status == 0 ? QStringLiteral("holding") : QStringLiteral("refused"));
        return status == 0 ? app.exec() : 1;
    }

    if (mode == QLatin1String("manager")) {
        QLoggingCategory::setFilterRules(QStringLiteral("zetoreader.hotkey.debug=true"));
        qInstallMessageHandler(logToStdout);
        HotkeyManager manager(hotkeys::makeX11GlobalHotKeys());
        // After each action, "chord up" once the chord no longer holds the keyboard.
        const auto fired = [&manager](const char* action) {
            return [&manager, action] {
                say(QStringLiteral("fired ") + QLatin1String(action));
                manager.whenChordReleased([] { say(QStringLiteral("chord up")); });
            };
        };
        manager.onFullScreen = fired("fullScreen");
        manager.onRegion = fired("region");
        manager.onTranslate = fired("translate");
        manager.onReadText = fired("readText");
        manager.onPause = fired("pause");
        const AppSettings settings;
        StatusHUD hud;
        const QList<HotkeyAction> failed = manager.registerAll(
            settings.fullScreenHotkey, settings.regionHotkey, settings.translateHotkey,
            settings.pauseHotkey, settings.readTextHotkey);
        if (!failed.isEmpty()) {
            // As the application does: a toast for the first refused chord.
            hud.show(hotkeyClashMessage(failed.first(), settings), ZRStatusKind::idle, 4.0);
            say(QStringLiteral("clash: ") + hud.model().message());
        }
        say(QStringLiteral("ready"));
        return app.exec();
    }

    if (mode == QLatin1String("player") && args.size() == 3) {
        auto defaults = makeSuiteDefaults(args[2]);
        PlaybackController player(*defaults);
        PlayerInfo info;
        info.voiceName = QStringLiteral("Hila");
        player.update(info);
        player.makePanel();
        player.setScale(1.0, false);
        player.setPlaybackState(true, false, true);
        player.show();
        const auto report = [&](const QString& what) {
            const QRect frame = player.panel()->geometry();
            say(what + QStringLiteral(" %1 %2 %3 %4")
                           .arg(frame.x())
                           .arg(frame.y())
                           .arg(frame.width())
                           .arg(frame.height()));
        };
        // Reported once the snap's glide is over.
        const auto snapped = [&] {
            player.snapAfterDrag();
            QTimer::singleShot(600, &player, [&] {
                report(QStringLiteral("snapped ") + rawValue(player.anchor().value()));
            });
        };
        player.model().onDragEnded = snapped;
        player.background()->onDragFinished = snapped;
        report(QStringLiteral("shown"));
        return app.exec();
    }
    if (mode == QLatin1String("window")) {
        QLineEdit window;
        window.setGeometry(300, 300, 300, 60);
        window.show();
        window.activateWindow();
        say(QStringLiteral("ready"));
        return app.exec();
    }
    if (mode == QLatin1String("screenshot") && args.size() == 3)
        return QGuiApplication::primaryScreen()->grabWindow(0).save(args[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: zeto_hotkey_host manager | hold KEYCODE MODS | player DEFAULTS\n");
    return 2;
}
