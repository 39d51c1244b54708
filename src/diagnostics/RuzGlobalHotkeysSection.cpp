/*
 * Runs five groups of hotkey checks in a fixed order: shipped chords, bare keypad keys, tray
 * badges, persistence of a rebinding, and conflict lookup. The default settings are read once and
 * serve as the reference throughout, and the list of chords built from them is reused when the
 * keypad keys are compared. The same rebound chord first goes through a settings file and then
 * through the conflict table. If the private folder can't be made, the section records one failure
 * and returns, so the conflict table doesn't run either.
 */
#include <QFile>
#include <QUuid>
#include <optional>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RuzSelfTest.h"
#include "foundation/AppSettings.h"
#include "foundation/SettingsStore.h"
#include "platform/defaults/Defaults.h"
#include "platform/paths/AppPaths.h"
#include "player/HotkeyAction.h"
#include "player/HotkeyManager.h"
#include "player/TrayController.h"

namespace zeto::RuzSelfTest {

namespace {

// Shift is left out on purpose of this mask: a chord held only with Shift gives 0 here and counts
// as unmodified, while Super+Shift still leaves the Super bit and passes.
constexpr std::uint32_t kChordBits = Hotkey::cmdKey | Hotkey::optionKey | Hotkey::controlKey;

}  // namespace

void runGlobalHotkeysSection() {
    printLine(QStringLiteral("\n• Global hotkeys"));
    const AppSettings defaults = AppSettings::defaults();
    QList<Hotkey> chords;
    for (const HotkeyAction action : allHotkeyActions()) chords << hotkeyField(defaults, action);
    check(QStringLiteral("every action has a default chord"), chords.size() == 5);
    // Each pair is compared once because j starts at i + 1, so five chords take ten comparisons.
    // The size check above matters here, since an empty list would leave the flag true.
    bool distinct = true;
    for (int i = 0; i < chords.size(); ++i)
        for (int j = i + 1; j < chords.size(); ++j) distinct = distinct && chords[i] != chords[j];
    check(QStringLiteral("no two shipped defaults collide"), distinct);
    const Hotkey pauseDefault{49, Hotkey::cmdKey | Hotkey::shiftKey};
    // The last argument is the action being recorded, whose own chord is ignored. Without it the
    // pause default would clash with itself.
    check(QStringLiteral("the pause default is free of the other four"),
          !HotkeyActions::conflict(pauseDefault, defaults, HotkeyAction::pause));
    // Both flags start true and are only ever ANDed, so one bad chord fails the check whatever
    // follows it. A display string that contains "Key" counts as a key without a real name.
    bool modified = true, named = true;
    for (const Hotkey& chord : chords) {
        modified = modified && (chord.carbonModifiers & kChordBits) != 0;
        named = named && !chord.displayString().contains(QLatin1String("Key"));
    }
    check(QStringLiteral("every default carries Super, Alt or Ctrl"), modified);
    check(QStringLiteral("every default renders a real key name"), named);
    check(QStringLiteral("the pause default reads as Shift+Super+Space"),
          defaults.pauseHotkey.displayString() == QLatin1String("Shift+Super+Space"));

    // The twins supply only a key code here; the modifiers are set to 0, so each entry stands for
    // the key pressed alone.
    QList<Hotkey> pad;
    for (const auto& twin : HotkeyManager::keypadTwins()) pad << Hotkey{twin.keyCode, 0};
    bool padDistinct = true, padBare = true, padFree = true, skips = true;
    QStringList padNames;
    for (int i = 0; i < pad.size(); ++i) {
        for (int j = i + 1; j < pad.size(); ++j) padDistinct = padDistinct && pad[i] != pad[j];
        padBare = padBare && (pad[i].carbonModifiers & kChordBits) == 0;
        padFree = padFree && !chords.contains(pad[i]);
        skips = skips && pad[i].keyCode != 107 && pad[i].keyCode != 113;
        // Names are gathered in the order keypadTwins() yields them, so the list comparison below
        // pins the order as well as the names.
        padNames << pad[i].displayString();
    }
    check(QStringLiteral("every keypad key is distinct"), padDistinct);
    check(QStringLiteral("no keypad key is recordable"), padBare);
    check(QStringLiteral("no keypad key is a shipped default"), padFree);
    check(QStringLiteral("the keypad skips F14/F15"), skips);
    check(QStringLiteral("the keypad keys read as F13 F16 F17 F18 F19"),
          padNames == QStringList{"F13", "F16", "F17", "F18", "F19"});
    // The tray menu numbers the pad's buttons on the four reading actions; pause sits on the knob.
    TrayController menu(false);
    menu.setKeypadBadges(true);
    QStringList buttons;
    // The order of this list has to match the expected badges below. A missing "badge" property
    // also reads as an empty string, which is what the pause item is expected to give.
    for (QAction* item : {menu.fullScreenItem, menu.regionItem, menu.translateItem,
                          menu.readSelectionItem, menu.pauseItem})
        buttons << item->property("badge").toString();
    check(QStringLiteral("the keypad buttons are 1–4 in action order, pause on the knob"),
          buttons == QStringList{"1", "2", "3", "4", ""});

    const QString folder = paths::makePrivateFolder(QStringLiteral("hotkeys"));
    if (folder.isEmpty()) {
        printLine(QStringLiteral("  [FAIL] throwaway defaults suite"));
        // No check() call reports this failure, so the counter is raised by hand to make the run
        // count it.
        ++failed;
        return;
    }
    // The random part of the name guarantees a file with no earlier contents, which the "fresh
    // install" check depends on; a fixed name could still hold a rebinding from an interrupted
    // run.
    const QString suite = folder + QStringLiteral("/zetoreader-selftest-") +
                          QUuid::createUuid().toString(QUuid::WithoutBraces) +
                          QStringLiteral(".ini");
    const Hotkey rebound{25, Hotkey::cmdKey | Hotkey::optionKey};
    {
        // The block ends the life of the store, then of its storage, before the next block opens
        // the same file. The second store then has to get the chord from the file and not from
        // this one.
        auto storage = makeSuiteDefaults(suite);
        SettingsStore store(*storage);
        check(QStringLiteral("a fresh install gets the pause default"),
              store.settings().pauseHotkey == pauseDefault);
        store.update([&](AppSettings& s) { s.pauseHotkey = rebound; });
        check(QStringLiteral("a rebinding is visible immediately"),
              store.settings().pauseHotkey == rebound);
    }
    {
        auto storage = makeSuiteDefaults(suite);
        SettingsStore relaunched(*storage);
        const AppSettings& s = relaunched.settings();
        check(QStringLiteral("the pause chord survives a relaunch"), s.pauseHotkey == rebound);
        check(QStringLiteral("…and leaves the other four alone"),
              s.fullScreenHotkey == defaults.fullScreenHotkey &&
                  s.regionHotkey == defaults.regionHotkey &&
                  s.translateHotkey == defaults.translateHotkey &&
                  s.readTextHotkey == defaults.readTextHotkey);
    }

    // Moving pause to the rebound chord leaves its default chord unowned, which the last two table
    // rows build on.
    AppSettings changed = defaults;
    changed.pauseHotkey = rebound;
    // These two must equal the shipped full-screen and translate chords, or the rows that expect a
    // clash would find none.
    const Hotkey fullScreen{15, Hotkey::cmdKey | Hotkey::shiftKey};
    const Hotkey translate{17, Hotkey::cmdKey | Hotkey::shiftKey};
    // Each row tries a chord for an action against one set of settings; nullopt means the chord is
    // free. For example, the pause default tried for full screen clashes with pause under the
    // defaults, but is free under the changed settings, where pause holds the rebound chord.
    const struct {
        const char* label;
        HotkeyAction action;
        Hotkey chord;
        const AppSettings* settings;
        std::optional<HotkeyAction> expected;
    } clashes[] = {
        {"an unused chord is free", HotkeyAction::pause, rebound, &defaults, std::nullopt},
        {"re-recording a chord onto its own action isn't a clash", HotkeyAction::pause,
         pauseDefault, &defaults, std::nullopt},
        {"the full-screen chord is refused for pause", HotkeyAction::pause, fullScreen, &defaults,
         HotkeyAction::fullScreen},
        {"…and the pause chord is refused for full screen", HotkeyAction::fullScreen, pauseDefault,
         &defaults, HotkeyAction::pause},
        {"a chord freed by a rebinding stops clashing", HotkeyAction::fullScreen, pauseDefault,
         &changed, std::nullopt},
        {"the clash names an action, so the alert can point at its row", HotkeyAction::region,
         translate, &changed, HotkeyAction::translate},
    };
    for (const auto& c : clashes)
        check(QString::fromUtf8(c.label),
              HotkeyActions::conflict(c.chord, *c.settings, c.action) == c.expected);

    QFile::remove(suite);
}

}  // namespace zeto::RuzSelfTest
