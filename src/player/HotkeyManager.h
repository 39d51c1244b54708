#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/Hotkey.h"
#include "platform/hotkeys/GlobalHotKeys.h"
#include "player/HotkeyAction.h"

namespace zeto {

// Makes the five bound chords (and a bare function-key twin of each, for a small USB key pad)
// work system-wide; a press calls the installed action on a later turn of the main loop.
// Grabs are let go while a hot-key recorder listens and taken again after it. Main thread only.
class HotkeyManager : public QObject {
    Q_OBJECT
public:
    using Ref = hotkeys::GlobalHotKeys::Ref;

    static constexpr std::uint32_t keypadIDOffset = 100;
    static constexpr std::uint32_t fullScreenID = 1;
    static constexpr std::uint32_t regionID = 2;
    static constexpr std::uint32_t translateID = 3;
    static constexpr std::uint32_t readTextID = 4;
    static constexpr std::uint32_t pauseID = 5;
    // "ZNhk"
    static const std::uint32_t signature;

    struct KeypadTwin {
        HotkeyAction action;
        std::uint32_t id;
        std::uint32_t keyCode;
        std::uint32_t twinID;
    };
    // F13, F16, F17, F18, F19 in action order.
    static const std::array<KeypadTwin, 5>& keypadTwins();

    explicit HotkeyManager(std::unique_ptr<hotkeys::GlobalHotKeys> platform,
                           QObject* parent = nullptr);
    ~HotkeyManager() override;

    std::function<void()> onFullScreen;
    std::function<void()> onRegion;
    std::function<void()> onTranslate;
    std::function<void()> onReadText;
    std::function<void()> onPause;
    // After a recorder stopped listening and the grabs were taken again: the actions whose main
    // chord could not be grabbed then (a chord just recorded may be held by another program).
    std::function<void(const QList<HotkeyAction>& failed)> onGrabsRetaken;

    // The actions whose main chord could not be grabbed, in registration order.
    QList<HotkeyAction> registerAll(const Hotkey& fullScreen, const Hotkey& region,
                                    const Hotkey& translate, const Hotkey& pause,
                                    const Hotkey& readText);
    void unregisterAll();
    std::optional<Ref> registerHotkey(const Hotkey& hotkey, std::uint32_t id);

    // The press of a registered id: `fire` runs on a later turn, and not once the manager is gone.
    void dispatch(std::uint32_t id);
    void fire(std::uint32_t id);

    // Whether a delivered chord's key is still down (its grab then holds the keyboard), and a way
    // to run `then` once every such key is up: at once when none is.
    bool chordHeld() const { return platform_->chordHeld(); }
    void whenChordReleased(std::function<void()> then);

    // Lets go of every grab (while a recorder listens) or takes the last set again.
    void setSuspended(bool suspended);
    bool isSuspended() const { return suspended_; }

    static std::uint32_t fourCharCode(const QString& text);

private:
    std::unique_ptr<hotkeys::GlobalHotKeys> platform_;
    std::array<std::optional<Ref>, 5> refs_;  // by action
    QList<Ref> keypadRefs_;
    bool suspended_ = false;
    std::optional<std::array<Hotkey, 5>> last_;  // fullScreen, region, translate, pause, readText
    QList<std::function<void()>> releaseWaiters_;
};

}  // namespace zeto
