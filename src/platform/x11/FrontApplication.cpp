#include "platform/x11/FrontApplication.h"

#include <QSet>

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

}  // namespace zeto::x11
