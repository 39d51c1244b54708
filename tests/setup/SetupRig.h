/*
 * Gives a test its own setup stores and puts back the global language state it changes.
 * ScopedLanguage switches the shared language and Qt's layout direction together until its scope
 * ends. SetupRig owns the stores and hands out a SetupEnvironment whose permission callbacks read
 * the rig's fields when called, so a test can change a permission while a wizard runs and read the
 * counters afterwards.
 */
#pragma once
// A wizard over throwaway stores: settings and setup progress in memory, permissions the test
// sets, previews into the clocked null output.
#include <QGuiApplication>
#include <memory>

#include "foundation/Localization.h"
#include "foundation/SettingsStore.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "setup/SetupEnvironment.h"
#include "setup/SetupStateStore.h"

namespace zeto::test {

class ScopedLanguage {
public:
    explicit ScopedLanguage(AppLanguage language)
        : previous_(Localization::shared().language),
          direction_(QGuiApplication::layoutDirection()) {
        Localization::shared().language = language;
        QGuiApplication::setLayoutDirection(language == AppLanguage::hebrew ? Qt::RightToLeft
                                                                            : Qt::LeftToRight);
    }
    ~ScopedLanguage() {
        Localization::shared().language = previous_;
        QGuiApplication::setLayoutDirection(direction_);
    }

private:
    AppLanguage previous_;
    Qt::LayoutDirection direction_;
};

struct SetupRig {
    // The defaults stand before the stores built on them, since members are made in this order and
    // destroyed in reverse.
    MemoryDefaults settingsDefaults;
    MemoryDefaults setupDefaults;
    std::unique_ptr<SettingsStore> settings = std::make_unique<SettingsStore>(settingsDefaults);
    std::unique_ptr<SetupStateStore> setupState = std::make_unique<SetupStateStore>(setupDefaults);
    bool screenRecording = true;
    bool accessibility = true;
    int accessibilityRequests = 0;
    int relaunches = 0;
    int quits = 0;
    std::shared_ptr<CloudAccount> account;

    // The environment gets raw store pointers and callbacks that capture `this`, so the rig must
    // outlive it and must not move.
    SetupEnvironment environment(bool snapshot = false) {
        SetupEnvironment env;
        env.account = account;
        env.settings = settings.get();
        env.setupState = setupState.get();
        env.permissions.isScreenRecordingGranted = [this] { return screenRecording; };
        env.permissions.isAccessibilityGranted = [this] { return accessibility; };
        // Asking grants the permission at once, so the next check of isAccessibilityGranted
        // already sees it.
        env.permissions.requestAccessibility = [this] {
            ++accessibilityRequests;
            accessibility = true;
        };
        env.permissions.openSettings = [](PermissionKind) { return false; };
        env.permissions.relaunch = [this] { ++relaunches; };
        env.isSnapshot = snapshot;
        env.audioOutput = AudioOutputKind::clockedNull;
        env.quitApplication = [this] { ++quits; };
        return env;
    }
    // A relaunch: the setup store read again from its defaults.
    void relaunch() { setupState = std::make_unique<SetupStateStore>(setupDefaults); }
};

}  // namespace zeto::test
