#pragma once
#include <QHash>
#include <QUuid>
#include <functional>
#include <memory>

#include "foundation/AppSettings.h"
#include "foundation/ObservationToken.h"
#include "platform/defaults/Defaults.h"

namespace zeto {

// The single owner of the current settings. Every update saves every key and then calls every
// observer with the new value. Main thread only.
class SettingsStore {
public:
    using Observer = std::function<void(const AppSettings&)>;

    // The defaults must outlive the store.
    explicit SettingsStore(Defaults& defaults);

    const AppSettings& settings() const { return settings_; }
    Defaults& defaults() const { return defaults_; }

    static AppSettings load(const Defaults& defaults);
    // False when the defaults could not write the settings to disk.
    static bool save(const AppSettings& settings, Defaults& defaults);
    static bool hasSavedSettings(const Defaults& defaults);

    void update(const std::function<void(AppSettings&)>& mutate);
    // The observer is not called now; it lives as long as the token.
    [[nodiscard]] std::unique_ptr<ObservationToken> observe(Observer observer);
    void notifyObservers(const AppSettings& settings);
    // Told once a run, the first time an update could not be saved.
    std::function<void()> onSaveFailed;

private:
    Defaults& defaults_;
    AppSettings settings_;
    bool saveFailureTold_ = false;
    // Shared with the tokens' cancel closures, which hold it weakly.
    std::shared_ptr<QHash<QUuid, Observer>> observers_ = std::make_shared<QHash<QUuid, Observer>>();
};

}  // namespace zeto
