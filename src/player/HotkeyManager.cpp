/*
 * Grabs the bound chords through the platform layer and turns their presses into calls of the
 * installed callbacks. Main chords use ids 1 to 5 and their key-pad twins the same ids plus 100. A
 * press travels from the platform handler through dispatch() to fire() on a later event-loop turn.
 * registerAll() remembers the chords it was given, so that setSuspended() can drop the grabs while
 * a recorder listens and take the same set again afterwards.
 */
#include "player/HotkeyManager.h"

#include <QTimer>
#include <utility>

#include "platform/log/Log.h"
#include "player/HotkeyRecording.h"

namespace zeto {

namespace {

constexpr std::uint32_t kChordModifiers = Hotkey::cmdKey | Hotkey::optionKey | Hotkey::controlKey;

int index(HotkeyAction action) {
    return static_cast<int>(action);
}

}  // namespace

const std::uint32_t HotkeyManager::signature = HotkeyManager::fourCharCode(QStringLiteral("ZNhk"));

// Entries stand in enum order, and registerAll() picks them by index. A twin's id is the main id
// plus the offset, so region has 2 and 102.
const std::array<HotkeyManager::KeypadTwin, 5>& HotkeyManager::keypadTwins() {
    static const std::array<KeypadTwin, 5> twins = {{
        {HotkeyAction::fullScreen, fullScreenID, 105, fullScreenID + keypadIDOffset},
        {HotkeyAction::region, regionID, 106, regionID + keypadIDOffset},
        {HotkeyAction::translate, translateID, 64, translateID + keypadIDOffset},
        {HotkeyAction::readText, readTextID, 79, readTextID + keypadIDOffset},
        {HotkeyAction::pause, pauseID, 80, pauseID + keypadIDOffset},
    }};
    return twins;
}

HotkeyManager::HotkeyManager(std::unique_ptr<hotkeys::GlobalHotKeys> platform, QObject* parent)
    : QObject(parent), platform_(std::move(platform)) {
    platform_->setHandler([this](std::uint32_t id) { dispatch(id); });
    platform_->setReleaseHandler([this](std::uint32_t) {
        // One key going up may leave another chord's key down, so the waiters stay queued until
        // none is held.
        if (platform_->chordHeld())
            return;
        // The list is emptied before the calls, so a waiter that queues another one doesn't alter
        // the list being walked.
        const QList<std::function<void()>> waiters = std::exchange(releaseWaiters_, {});
        for (const std::function<void()>& then : waiters) then();
    });
    connect(&HotkeyRecordingActivity::shared(), &HotkeyRecordingActivity::activeChanged, this,
            &HotkeyManager::setSuspended);
}

HotkeyManager::~HotkeyManager() {
    unregisterAll();
    // Both handlers capture this manager, so they are taken out before its members go.
    platform_->setHandler({});
    platform_->setReleaseHandler({});
}

std::uint32_t HotkeyManager::fourCharCode(const QString& text) {
    std::uint32_t code = 0;
    int count = 0;
    for (const char32_t scalar : text.toUcs4()) {
        if (count++ == 4)
            break;
        // Each character adds its low eight bits below the earlier ones: "AB" gives 0x4142.
        // Characters after the fourth are ignored.
        code = (code << 8) | (scalar & 0xff);
    }
    return code;
}

std::optional<HotkeyManager::Ref> HotkeyManager::registerHotkey(const Hotkey& hotkey,
                                                                std::uint32_t id) {
    Ref ref = 0;
    const int status = platform_->registerHotKey(hotkey.keyCode, hotkey.carbonModifiers, id, &ref);
    if (status != 0) {
        qCCritical(log::hotkey(), "RegisterEventHotKey failed (%d) for id %u", status, id);
        return std::nullopt;
    }
    return ref;
}

QList<HotkeyAction> HotkeyManager::registerAll(const Hotkey& fullScreen, const Hotkey& region,
                                               const Hotkey& translate, const Hotkey& pause,
                                               const Hotkey& readText) {
    // Stored before the suspension check, so chords set while a recorder listens are grabbed when
    // it ends. Pause comes before readText here, unlike in the enum.
    last_ = std::array<Hotkey, 5>{fullScreen, region, translate, pause, readText};
    unregisterAll();
    // An empty list here means nothing was tried; failures are reported later through
    // onGrabsRetaken.
    if (suspended_)
        return {};
    const std::pair<HotkeyAction, const Hotkey*> mains[] = {
        {HotkeyAction::fullScreen, &fullScreen}, {HotkeyAction::region, &region},
        {HotkeyAction::translate, &translate},   {HotkeyAction::readText, &readText},
        {HotkeyAction::pause, &pause},
    };
    QList<HotkeyAction> failed;
    for (const auto& [action, hotkey] : mains) {
        // The enum starts at 0 and the ids at 1: readText is 3, so its id is 4.
        const std::uint32_t id = std::uint32_t(index(action)) + 1;
        // A bare key (or Shift alone) would take the key from every application.
        if ((hotkey->carbonModifiers & kChordModifiers) == 0) {
            qCWarning(log::hotkey(), "Hot key %u has no Super, Alt or Control: not grabbed", id);
            // A skipped chord isn't listed as failed, and its ref stays empty after
            // unregisterAll().
            continue;
        }
        refs_[index(action)] = registerHotkey(*hotkey, id);
        if (!refs_[index(action)])
            failed.append(action);
    }
    // The twins go last, F18 after F19.
    QList<Ref> twins;
    for (const int i : {0, 1, 2, 4, 3}) {
        const KeypadTwin& twin = keypadTwins()[i];
        // Twins have no modifiers and go straight to registerHotkey(), past the check above. A
        // refused twin is logged but doesn't enter the returned list.
        if (const auto ref = registerHotkey(Hotkey{twin.keyCode, 0}, twin.twinID))
            twins.append(*ref);
    }
    keypadRefs_ = twins;
    return failed;
}

void HotkeyManager::unregisterAll() {
    for (std::optional<Ref>& ref : refs_) {
        if (ref)
            platform_->unregisterHotKey(*ref);
        // Forgetting the refs keeps a repeated call from releasing the same grab twice.
        ref.reset();
    }
    for (const Ref ref : std::as_const(keypadRefs_)) platform_->unregisterHotKey(ref);
    keypadRefs_.clear();
}

void HotkeyManager::whenChordReleased(std::function<void()> then) {
    // With no key down, the function runs inside this call, so callers must be ready for either
    // timing.
    if (!platform_->chordHeld()) {
        then();
        return;
    }
    releaseWaiters_.append(std::move(then));
}

void HotkeyManager::dispatch(std::uint32_t id) {
    QTimer::singleShot(0, this, [this, id] { fire(id); });
}

void HotkeyManager::fire(std::uint32_t id) {
    // Twin ids fold onto the main ones: 104 becomes 4 and runs onReadText. An id that matches none
    // after this, such as 106, is ignored.
    if (id >= 101)
        id -= keypadIDOffset;
    const std::function<void()>* action = nullptr;
    switch (id) {
        case fullScreenID:
            action = &onFullScreen;
            break;
        case regionID:
            action = &onRegion;
            break;
        case translateID:
            action = &onTranslate;
            break;
        case readTextID:
            action = &onReadText;
            break;
        case pauseID:
            action = &onPause;
            break;
        default:
            return;
    }
    if (*action)
        (*action)();
}

void HotkeyManager::setSuspended(bool suspended) {
    if (suspended == suspended_)
        return;
    suspended_ = suspended;
    if (suspended) {
        unregisterAll();
    } else if (last_) {
        // A copy, because registerAll() takes references and overwrites last_ while using them.
        const auto h = *last_;
        const QList<HotkeyAction> failed = registerAll(h[0], h[1], h[2], h[3], h[4]);
        if (onGrabsRetaken)
            onGrabsRetaken(failed);
    }
}

}  // namespace zeto
