#pragma once
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/AppSettings.h"
#include "platform/audio/AudioOutput.h"
#include "platform/hotkeys/GlobalHotKeys.h"
#include "platform/instancebus/InstanceBus.h"
#include "platform/screen/ScreenCoordinates.h"
#include "reading/ScreenCapturing.h"
#include "speech/CloudTTSDependencies.h"

namespace zeto {

class ConnectivityProviding;
class Defaults;
class FileRevealer;
class SecretStoring;
class HttpTransport;
class TTSEngineRegistry;
namespace accessibility {
class AccessibilityBus;
}
namespace announce {
class Announcer;
}
namespace permissions {
class Permissions;
}
namespace x11 {
class Clipboard;
class FrontApplication;
class KeySynthesizer;
}  // namespace x11

// Everything the coordinator takes from the desktop it runs on. The running application gets the
// desktop's own (`makeDesktopEnvironment`); tests hand in doubles.
struct CoordinatorEnvironment {
    using RegistryMaker = std::function<std::shared_ptr<TTSEngineRegistry>(
        std::function<AppSettings()> settingsProvider,
        const std::optional<CloudTTSDependencies>& cloud)>;

    // The user defaults every setting lives in.
    std::shared_ptr<Defaults> defaults;
    std::unique_ptr<hotkeys::GlobalHotKeys> hotKeys;
    // Whether the menu gets an icon in the desktop's tray.
    bool installTrayIcon = true;
    std::shared_ptr<permissions::Permissions> permissions;
    std::shared_ptr<accessibility::AccessibilityBus> accessibility;
    std::shared_ptr<x11::Clipboard> clipboard;
    std::shared_ptr<x11::KeySynthesizer> keys;
    std::shared_ptr<x11::FrontApplication> frontApplication;
    // The second launch's notice.
    std::unique_ptr<InstanceBus> instanceBus;
    // The screens in global coordinates; the application's own when empty.
    std::function<screen::ScreenLayout()> screenLayout;
    // The translation and vowel-point services' network.
    std::shared_ptr<HttpTransport> network;
    // The keyring the account's session and telemetry's install id live in; in memory when
    // empty.
    std::shared_ptr<SecretStoring> secrets;
    // Whether the network is reachable; always when empty.
    std::shared_ptr<ConnectivityProviding> connectivity;
    AudioOutputKind audioOutput = AudioOutputKind::automatic;
    // The speech engines a read chooses from; the standard registry when empty.
    RegistryMaker makeEngineRegistry;
    // Screen capture, the local recogniser and the rectangle picker of full-screen and region
    // reads; the recognition subsystem's own when empty.
    std::shared_ptr<ScreenCapturing> capturer;
    std::function<std::shared_ptr<TextRecognizing>()> makeLocalRecognizer;
    std::function<void(const screen::Screen&, std::function<void(std::optional<QRectF>)>)>
        selectRegion;
    // Tells assistive technology about status changes; none says nothing.
    std::function<std::unique_ptr<announce::Announcer>()> makeAnnouncer;
    // Ends the application; its quit path (`prepareForTermination`) runs from there.
    std::function<void()> terminate;
    // Starts the application anew once this instance has ended (after a change of interface
    // language, a newly granted permission); nothing is offered when empty.
    std::function<void()> relaunch;
    // At quit: ends, for the rest of the process, what could still take long (imports, outside
    // programs), so that nothing holds the quit. Nothing when empty.
    std::function<void()> abandonRunningWork;
    // Shows a saved file in the desktop's file manager; the session's own when empty.
    std::shared_ptr<FileRevealer> fileRevealer;
    // "library.json" (the history file lies beside it); the standard place when empty.
    QString libraryFileURL;
    // How long a selection read waits for its capture; the gate's own limit when empty.
    std::optional<std::chrono::milliseconds> selectionReadLimit;
    // Where an oversized settings file was moved at start, for the user to be told; "" when not.
    QString settingsSetAsideCopy;
};

// What the first screen is decided from, made before the rest of the environment so that the
// ready card can be shown before the coordinator exists: the user defaults and the permissions.
struct LaunchBasics {
    std::shared_ptr<Defaults> defaults;
    std::shared_ptr<permissions::Permissions> permissions;
};

// The session's own: its standard defaults and the desktop's permissions.
LaunchBasics makeDesktopLaunchBasics();

// The desktop of this session: X11 through xcb, the accessibility bus, the session bus; with
// the defaults and permissions of `basics` where it has them.
CoordinatorEnvironment makeDesktopEnvironment(LaunchBasics basics = {});

// Its `abandonRunningWork`: every import and outside program ends at its next step, for the rest
// of the process.
void abandonImportsAndOutsidePrograms();

}  // namespace zeto
