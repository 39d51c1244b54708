// The hot-key model, the manager over a recording platform double, and the recorder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "designkit/ZRButton.h"
#include "designkit/ZRKeycap.h"
#include "foundation/Localization.h"
#include "platform/hotkeys/KeyTable.h"
#include "platform/hotkeys/fake/FakeGlobalHotKeys.h"
#include "player/HotkeyManager.h"
#include "player/HotkeyRecording.h"
#include "support/ScopedLogSink.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// cmdKey is the bit shown as "Super" and set from Qt::MetaModifier, not from the Control key, so
// this mask is the Shift+Super pair that the expected chords below use.
constexpr std::uint32_t kCmdShift = Hotkey::cmdKey | Hotkey::shiftKey;

// The language is one shared setting of the process. It is saved when the fixture is constructed,
// before SetUp forces English, and TearDown puts it back, so a test that compares English
// sentences leaves no trace for the next one.
struct English : ::testing::Test {
    AppLanguage saved = Localization::shared().language;
    void SetUp() override { Localization::shared().language = AppLanguage::english; }
    void TearDown() override { Localization::shared().language = saved; }
};

QKeyEvent press(int key, Qt::KeyboardModifiers modifiers) {
    return QKeyEvent(QEvent::KeyPress, key, modifiers);
}

}  // namespace

TEST(HotkeyModel, DisplayStringsUseTheDesktopsNamesInAFixedOrder) {
    const struct {
        Hotkey hotkey;
        const char* shown;
    } cases[] = {
        {{15, kCmdShift}, "Shift+Super+R"},
        {{49, kCmdShift}, "Shift+Super+Space"},
        // Every modifier, whatever order the bits were set in.
        {{96, Hotkey::cmdKey | Hotkey::controlKey | Hotkey::shiftKey | Hotkey::optionKey},
         "Ctrl+Alt+Shift+Super+F5"},
        {{105, 0}, "F13"},
        {{10, Hotkey::optionKey}, "Alt+Key10"},
        {{255, 0}, "Key255"},
        {{36, Hotkey::controlKey}, "Ctrl+Return"},
        {{69, Hotkey::controlKey}, "Ctrl+Keypad +"},
        {{123, Hotkey::cmdKey}, "Super+Left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hotkey.displayString(), QString::fromUtf8(c.shown)) << c.shown;
    // The keycap view makes one cap per name and speaks the full names.
    const QStringList caps{"Shift", "Super", "S"};
    EXPECT_EQ(ZRShortcutView::keys(Hotkey{1, kCmdShift}.displayString()), caps);
}

// Both columns must be free of duplicates and the lookup by keysym must lead back to the same
// code. Together these make the table reversible: a recorded key press and a stored code name the
// same key.
TEST(HotkeyModel, TheKeyTableMapsEachKeyOneWayAndBack) {
    QSet<std::uint32_t> codes, syms;
    for (const keys::KeyEntry& entry : keys::keyTable()) {
        EXPECT_FALSE(codes.contains(entry.keyCode)) << entry.keyCode;
        EXPECT_FALSE(syms.contains(entry.keysym)) << entry.keysym;
        codes.insert(entry.keyCode);
        syms.insert(entry.keysym);
        EXPECT_EQ(keys::entryForKeysym(entry.keysym)->keyCode, entry.keyCode);
    }
    // The 62 keys the stored chords have always named keep their codes.
    const std::pair<std::uint32_t, const char*> named[] = {
        {0, "A"},      {15, "R"},      {6, "Z"},       {29, "0"},   {25, "9"},
        {49, "Space"}, {36, "Return"}, {53, "Escape"}, {122, "F1"}, {111, "F12"},
        {105, "F13"},  {90, "F20"},    {50, "`"},      {27, "-"},   {24, "="}};
    for (const auto& [code, name] : named) EXPECT_EQ(keyName(code), QString::fromUtf8(name));
    // Upper-case keysyms (Shift held) name the same key.
    EXPECT_EQ(keys::entryForKeysym('R')->keyCode, 15u);
}

TEST(HotkeyModel, KeyPressesBecomeChordsOnlyWithSuperAltOrControl) {
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        // An optional is needed because 0 is a real key code: A with Alt gives {0, optionKey}, so
        // no code is left over to mean "no chord".
        std::optional<Hotkey> expected;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, std::nullopt},
        {Qt::Key_A, Qt::ShiftModifier, std::nullopt},
        {Qt::Key_A, Qt::AltModifier, Hotkey{0, Hotkey::optionKey}},
        {Qt::Key_A, Qt::ControlModifier, Hotkey{0, Hotkey::controlKey}},
        {Qt::Key_A, Qt::MetaModifier, Hotkey{0, Hotkey::cmdKey}},
        {Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier, Hotkey{40, kCmdShift}},
        // The keypad flag is not a modifier of the chord.
        {Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier, Hotkey{87, Hotkey::controlKey}},
        {Qt::Key_5, Qt::ControlModifier, Hotkey{23, Hotkey::controlKey}},
        // A key the table does not know, and a modifier pressed alone.
        {Qt::Key_Home, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Meta, Qt::MetaModifier, std::nullopt},
    };
    // Shift counts only beside another modifier: Shift+A gives nothing, while Super+Shift+K gives
    // code 40 with both bits. The keypad flag selects the key and then drops out: Ctrl+5 gives 87
    // with the flag and 23 without it, with the same modifier mask.
    for (const auto& c : cases) {
        QKeyEvent event = press(c.key, c.modifiers);
        EXPECT_EQ(Hotkey::fromKeyEvent(event), c.expected) << c.key;
    }
    // The same key and modifier make a chord as a press, so only the event type can be the reason
    // for the refusal.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::MetaModifier);
    EXPECT_FALSE(Hotkey::fromKeyEvent(release));
}

TEST(HotkeyModel, ConflictsAreFoundInCaseOrderSkippingTheEditedAction) {
    const Hotkey pause{49, kCmdShift};
    AppSettings settings;
    EXPECT_EQ(HotkeyActions::conflict(pause, settings, HotkeyAction::pause), std::nullopt);
    settings.regionHotkey = pause;
    EXPECT_EQ(HotkeyActions::conflict(pause, settings, HotkeyAction::pause), HotkeyAction::region);
    // Region and full screen now hold the same chord. The answer moves from region to full screen,
    // because the search returns the first holder in action order and not the latest one assigned.
    settings.fullScreenHotkey = pause;
    EXPECT_EQ(HotkeyActions::conflict(pause, settings, HotkeyAction::pause),
              HotkeyAction::fullScreen);
}

TEST_F(English, ClashMessagesNameTheHolder) {
    AppSettings settings;
    // With default settings no other action holds the region chord, so the message blames another
    // application. The characters U+2066 and U+2069 isolate the chord as left-to-right text, which
    // keeps its parts in order inside a right-to-left sentence.
    EXPECT_EQ(
        hotkeyClashMessage(HotkeyAction::region, settings),
        QStringLiteral("The “Read region” shortcut (\u2066Shift+Super+E\u2069) is already used "
                       "by another app. Pick another in Settings."));
    // Sharing the chord inside the application selects the other wording, which names the action
    // that holds it.
    settings.translateHotkey = settings.regionHotkey;
    EXPECT_EQ(hotkeyClashMessage(HotkeyAction::translate, settings),
              QStringLiteral("The “Translate region” shortcut (\u2066Shift+Super+E\u2069) clashes "
                             "with “Read region”. Change one in Settings."));
}

namespace {

// The manager owns the platform double and `platform` only borrows it, so the pointer is good for
// as long as the manager lives. The closures capture `this`, so a rig has to stay where it was
// constructed.
struct ManagerRig {
    hotkeys::FakeGlobalHotKeys* platform;
    std::unique_ptr<HotkeyManager> manager;
    QStringList fired;
    AppSettings settings;

    ManagerRig() {
        auto fake = std::make_unique<hotkeys::FakeGlobalHotKeys>();
        // The raw pointer has to be taken before the move, which leaves `fake` empty.
        platform = fake.get();
        manager = std::make_unique<HotkeyManager>(std::move(fake));
        manager->onFullScreen = [this] { fired << "fullScreen"; };
        manager->onRegion = [this] { fired << "region"; };
        manager->onTranslate = [this] { fired << "translate"; };
        manager->onReadText = [this] { fired << "readText"; };
        manager->onPause = [this] { fired << "pause"; };
    }
    // Returns the actions whose chord the platform refused. Pause is passed before read-text here,
    // although its id 5 comes after id 4.
    QList<HotkeyAction> registerDefaults() {
        return manager->registerAll(settings.fullScreenHotkey, settings.regionHotkey,
                                    settings.translateHotkey, settings.pauseHotkey,
                                    settings.readTextHotkey);
    }
};

}  // namespace

TEST(HotkeyManager, RegistersEachChordOnceWithItsTwinAndReportsOnlyRefusedOnes) {
    ManagerRig rig;
    EXPECT_EQ(HotkeyManager::signature, 0x5A4E686Bu);
    EXPECT_TRUE(rig.registerDefaults().isEmpty());
    EXPECT_TRUE(rig.registerDefaults().isEmpty());
    // Five chords and five twins make 10 grabs. Without the release, the second call would leave
    // 20.
    ASSERT_EQ(rig.platform->grabs.size(), 10) << "the first set is released before the second";
    // Mains in action order, then the twins with F18 last.
    QList<std::uint32_t> ids;
    for (const auto& g : rig.platform->grabs) ids << g.id;
    // A twin's id is its action's id plus 100, so 2 and 102 both mean region. The last two twins
    // are out of numeric order: 105 is grabbed before 104.
    EXPECT_EQ(ids, (QList<std::uint32_t>{1, 2, 3, 4, 5, 101, 102, 103, 105, 104}));
    EXPECT_TRUE(rig.platform->holds(80, 0));

    // This is the default region chord. Refusing it costs one grab of the ten and puts region
    // alone in the result, while its twin, id 102, is still made.
    rig.platform->taken.append({14, kCmdShift});
    test::ScopedLogSink sink;
    const auto failed = rig.registerDefaults();
    sink.release();
    EXPECT_EQ(failed, QList<HotkeyAction>{HotkeyAction::region});
    EXPECT_EQ(rig.platform->grabs.size(), 9);
    EXPECT_EQ(sink.count("RegisterEventHotKey failed (-9878) for id 2"), 1);
    EXPECT_TRUE(rig.platform->holds(106, 0)) << "the region twin still works";
}

TEST(HotkeyManager, AChordWithoutSuperAltOrControlIsNeverGrabbed) {
    ManagerRig rig;
    rig.settings.translateHotkey = Hotkey{17, 0};
    rig.settings.readTextHotkey = Hotkey{1, Hotkey::shiftKey};
    // A chord that is skipped for lack of a modifier is not a refusal, so it does not appear in
    // the list of failures. Grabbing a bare letter or Shift with a letter would take ordinary
    // typing away from other applications.
    EXPECT_TRUE(rig.registerDefaults().isEmpty());
    EXPECT_FALSE(rig.platform->holds(17, 0));
    EXPECT_FALSE(rig.platform->holds(1, Hotkey::shiftKey));
    EXPECT_TRUE(rig.platform->holds(15, kCmdShift));
}

TEST(HotkeyManager, PressesReachTheirActionOnALaterTurnByIdAlone) {
    ManagerRig rig;
    rig.registerDefaults();
    // Three of the six ids name an action: 102 is the twin of region, 3 is translate and 5 is
    // pause. The ids 100, 106 and 0 lie outside both 1 to 5 and 101 to 105 and are dropped.
    for (const std::uint32_t id : {102u, 100u, 106u, 0u, 3u, 5u}) rig.platform->press(id);
    EXPECT_TRUE(rig.fired.isEmpty()) << "never inside the X event dispatch";
    ASSERT_TRUE(test::waitUntil([&] { return rig.fired.size() == 3; }));
    // One more turn gives a surplus action the chance to show up before the exact list is
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.fired, (QStringList{"region", "translate", "pause"}));

    rig.manager->onRegion = nullptr;
    rig.platform->press(2);
    rig.manager->fire(2);  // an action without a closure is ignored
    rig.platform->press(1);
    // The double goes with the manager that owns it, so `rig.platform` must not be used after this
    // line.
    rig.manager.reset();  // a press that arrives after the manager is gone calls nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.fired.size(), 3);
}

TEST(HotkeyManager, LetsGoOfItsGrabsWhileARecorderListens) {
    ManagerRig rig;
    rig.registerDefaults();
    HotkeyRecording recording;
    recording.start(nullptr);
    // A chord that is still grabbed would go to the manager instead of the recorder. Nothing here
    // hands the recording to the manager, so the two are linked through shared state, and the test
    // waits for the change to arrive.
    ASSERT_TRUE(test::waitUntil([&] { return rig.platform->grabs.isEmpty(); }));
    recording.stop();
    ASSERT_TRUE(test::waitUntil([&] { return rig.platform->grabs.size() == 10; }));
    // A change of bindings while suspended is taken up when listening ends.
    recording.start(nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return rig.manager->isSuspended(); }));
    rig.settings.pauseHotkey = Hotkey{25, Hotkey::cmdKey | Hotkey::optionKey};
    // While suspended, registering remembers the new chords but grabs nothing. The check of the
    // new pause chord after stop() shows that they were kept.
    rig.registerDefaults();
    EXPECT_TRUE(rig.platform->grabs.isEmpty());
    recording.stop();
    ASSERT_TRUE(test::waitUntil([&] { return !rig.manager->isSuspended(); }));
    EXPECT_TRUE(rig.platform->holds(25, Hotkey::cmdKey | Hotkey::optionKey));
}

namespace {

// A focused window whose own key handling counts what reaches it.
struct KeyTarget : QLineEdit {
    int presses = 0;
    void keyPressEvent(QKeyEvent* event) override {
        ++presses;
        QLineEdit::keyPressEvent(event);
    }
};

}  // namespace

TEST_F(English, TheRecorderTakesTheNextChordAndConsumesEveryKey) {
    KeyTarget target;
    target.show();
    target.activateWindow();
    // Recording is tied to a focused window and ends when the focus leaves it, so the focus has to
    // be settled before start(). The window handle passed there exists only once the widget has
    // been shown.
    ASSERT_TRUE(test::waitUntil([&] { return QGuiApplication::focusWindow() != nullptr; }));
    QList<Hotkey> captured;
    QList<bool> states;
    HotkeyRecording recording;
    recording.onCapture = [&](const Hotkey& h) { captured << h; };
    recording.onStateChange = [&](bool on) { states << on; };
    recording.start(target.windowHandle());
    EXPECT_EQ(HotkeyRecording::active(), &recording);

    QTest::keyClick(&target, Qt::Key_K);
    QTest::keyClick(&target, Qt::Key_K, Qt::ShiftModifier);
    EXPECT_TRUE(recording.isRecording()) << "a bare key or Shift alone goes on recording";
    QTest::keyClick(&target, Qt::Key_K, Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_EQ(captured, (QList<Hotkey>{Hotkey{40, kCmdShift}}));
    EXPECT_FALSE(recording.isRecording());
    EXPECT_EQ(HotkeyRecording::active(), nullptr);
    EXPECT_EQ(target.presses, 0) << "the key presses reached no other part of the application";
    // One change to on and one to off: the two rejected key presses before the capture reported
    // nothing.
    EXPECT_EQ(states, (QList<bool>{true, false}));

    // Super+Escape would pass the modifier rule, and Escape is in the key table as code 53, yet it
    // cancels just as the bare key does.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::MetaModifier}) {
        recording.start(target.windowHandle());
        QTest::keyClick(&target, Qt::Key_Escape, modifiers);
        EXPECT_FALSE(recording.isRecording());
    }
    EXPECT_EQ(captured.size(), 1) << "Escape cancels without a capture";
    QTest::keyClick(&target, Qt::Key_K);
    EXPECT_EQ(target.presses, 1) << "after recording, keys reach the window again";
}

TEST_F(English, RecordingEndsWhenAnotherStartsOrTheWindowLosesFocus) {
    HotkeyRecorderField first(Hotkey{15, kCmdShift}, QStringLiteral("Read full screen"), {});
    HotkeyRecorderField second(Hotkey{14, kCmdShift}, QStringLiteral("Read region"), {});
    first.toggleRecording();
    EXPECT_EQ(first.button()->text(), QStringLiteral("Cancel"));
    // One recording can be active at a time, so starting the second field ends the first and turns
    // its button from "Cancel" back to "Change".
    second.toggleRecording();
    EXPECT_FALSE(first.recording().isRecording());
    EXPECT_EQ(first.button()->text(), QStringLiteral("Change"));
    EXPECT_TRUE(second.recording().isRecording());
    second.button()->click();  // "Cancel"
    EXPECT_FALSE(second.recording().isRecording());

    QWidget window, other;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return QGuiApplication::focusWindow() != nullptr; }));
    HotkeyRecording recording;
    // The recording is bound to the window that has the focus now. Activating `other` moves the
    // focus away, which must end it without any key press.
    recording.start(QGuiApplication::focusWindow());
    other.show();
    other.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return !recording.isRecording(); }));
}

TEST_F(English, TheFieldShowsCapsHalfBrightWhenDisabledAndSpeaksTheChord) {
    HotkeyRecorderField field(Hotkey{1, kCmdShift}, QStringLiteral("Read selected text"), {});
    auto caps = field.findChildren<ZRShortcutView*>();
    ASSERT_EQ(caps.size(), 1);
    EXPECT_EQ(caps[0]->findChildren<ZRKeycap*>().size(), 3);
    EXPECT_EQ(field.button()->accessibleName(), QStringLiteral("Read selected text"));
    // The button carries the action as its name and the chord as its value, with spaces in place
    // of the plus signs so that it can be spoken.
    EXPECT_EQ(field.button()->property("accessibleValue").toString(),
              QStringLiteral("Shift Super S"));
    // Drawn as it is (no effect) while enabled.
    auto opacity = [&] {
        // The caps shown before a change stay hidden until a later turn deletes them.
        auto views = field.findChildren<ZRShortcutView*>(Qt::FindDirectChildrenOnly);
        views.removeIf([](const ZRShortcutView* view) { return view->isHidden(); });
        // Minus one is no possible opacity, so a missing or doubled view fails the comparison
        // instead of passing as fully bright.
        if (views.size() != 1)
            return -1.0;
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(views[0]->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    EXPECT_EQ(opacity(), 1.0);
    field.setEnabled(false);
    EXPECT_EQ(opacity(), 0.5);
}
