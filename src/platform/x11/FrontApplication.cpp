#include "platform/x11/FrontApplication.h"

#include <QSet>

#include "platform/x11/DesktopEntries.h"

namespace zeto::x11 {

bool isTerminalEmulator(const FrontWindow& w) {
    static const QSet<QString> terminals = {"xterm",
                                            "uxterm",
                                            "rxvt",
                                            "urxvt",
                                            "gnome-terminal",
                                            "gnome-terminal-server",
                                            "konsole",
                                            "xfce4-terminal",
                                            "terminator",
                                            "tilix",
                                            "alacritty",
                                            "kitty",
                                            "st",
                                            "st-256color",
                                            "lxterminal",
                                            "mate-terminal",
                                            "qterminal",
                                            "terminology",
                                            "wezterm",
                                            "org.wezfurlong.wezterm",
                                            "foot",
                                            "footclient",
                                            "guake",
                                            "yakuake",
                                            "sakura",
                                            "eterm",
                                            "termite",
                                            "cool-retro-term",
                                            "deepin-terminal",
                                            "kgx",
                                            "org.gnome.console",
                                            "org.gnome.terminal",
                                            "ptyxis",
                                            "blackbox",
                                            "tabby",
                                            "hyper",
                                            "io.elementary.terminal",
                                            "pantheon-terminal",
                                            "roxterm",
                                            "terminix",
                                            "aterm",
                                            "mlterm",
                                            "kterm",
                                            "x-terminal-emulator"};
    return terminals.contains(w.wmClass.toLower()) || terminals.contains(w.wmInstance.toLower());
}

std::optional<RunningApplication> FrontApplication::frontApplication() {
    const FrontWindow window = frontWindow();
    if (!window.isValid())
        return std::nullopt;
    return identifyApplication(window);
}

RunningApplication identifyApplication(const FrontWindow& window) {
    RunningApplication app;
    app.pid = window.pid;
    if (const std::optional<DesktopEntry> entry = DesktopEntries::shared().entryForWindow(window)) {
        app.applicationID = entry->id;
        app.localizedName = entry->name;
    }
    if (app.applicationID.isEmpty())
        app.applicationID = !window.wmClass.isEmpty() ? window.wmClass : window.wmInstance;
    if (app.localizedName.isEmpty())
        app.localizedName = window.title;
    return app;
}

}  // namespace zeto::x11
