#pragma once
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace zeto {

// What the update framework asks of the application while it shows an update.
class UpdaterUserDriver {
public:
    virtual ~UpdaterUserDriver() = default;
    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    // `userInitiated`: the user asked for the check (else a scheduled check found the update).
    virtual void willPresentUpdate(bool userInitiated) = 0;
    virtual void didGiveUserAttentionToUpdate() = 0;
    virtual void willFinishUpdateSession() = 0;
};

// The framework's standard updater controller, started on a feed.
class SoftwareUpdater {
public:
    virtual ~SoftwareUpdater() = default;
    virtual void checkForUpdates() = 0;  // a check the user asked for
    virtual std::optional<QDateTime> lastUpdateCheckDate() const = 0;
    // Whether it looks for updates on its own, on a schedule.
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
};

// Starts the desktop's updater on `feed`, reporting to `driver` (which outlives it); none, with
// `error` set, when it cannot start.
std::unique_ptr<SoftwareUpdater> startSoftwareUpdater(const QString& feed,
                                                      UpdaterUserDriver* driver, QString* error);

}  // namespace zeto
