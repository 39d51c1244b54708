#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "foundation/SecretStore.h"
#include "platform/defaults/Defaults.h"
#include "speech/ConnectivityProviding.h"
#include "telemetry/TelemetryBatch.h"
#include "telemetry/TelemetryQueue.h"
#include "telemetry/TelemetryUploader.h"

class QTimer;

namespace zeto {

// The one way the application reports usage, and what decides when captured rows may leave the
// machine: only after the disclosure was shown, while telemetry is on, each row with the token of
// the account it was captured under (rows of another account are deleted, never sent). A
// diagnostic launch records, stores and sends nothing. Main thread, but for the crash harvest's
// file reading and the upload's network work, which run on the shared pool.
class TelemetryService {
public:
    static constexpr int flushIntervalSeconds = 900;
    static constexpr int batchEvents = 50;
    static constexpr int batchCrashes = 5;
    static constexpr int harvestedReports = 5;

    // Where the harvest looks for this application's crash reports, and what it scrubs out.
    struct CrashSource {
        QString folder;  // empty: diagnosticReportsFolder(), looked up only when harvesting
        QString home;
        QString userName;
        QString appName;
        QString bundleIdentifier;
    };

    TelemetryService(std::shared_ptr<TelemetryQueue> queue,
                     std::optional<TelemetryUploader> uploader,
                     std::shared_ptr<ConnectivityProviding> connectivity,
                     std::shared_ptr<SecretStoring> secrets, std::shared_ptr<Defaults> defaults,
                     QString appVersion, QString osVersion, bool isDiagnosticMode,
                     std::function<std::optional<QString>()> currentOwner,
                     std::function<bool()> isEnabled);
    ~TelemetryService();
    TelemetryService(const TelemetryService&) = delete;
    TelemetryService& operator=(const TelemetryService&) = delete;

    // The account's user id in an access token: its "sub" claim (jwtSubject). Unset, no upload has
    // an owner, so only ownerless rows are ever sent.
    std::function<std::optional<QString>(const QString& token)> tokenSubject;
    // This application's reports in the application folder, the user's home and login name.
    CrashSource crashSource;

    // One event of the closed set; its properties are sanitised, its owner is the account signed
    // in now. Held whether or not the disclosure was shown.
    void record(const QString& name, const TelemetryPropertyMap& properties = {});
    // Harvests crash reports, starts the periodic flush and flushes.
    void start();
    // Starts at most one upload when everything allows it.
    void flush();
    // Off: stops the timer, deletes the spool and the install id. On with no timer: start().
    void applyEnabledSetting();
    // Stops the timer and waits for pending spool writes; what is held stays for the next launch.
    void flushOnQuit();
    // The install id, minted and kept in the secret store the first time.
    QString installID();
    // The oldest rows of `owner` and the ownerless ones, rows of any other account deleted first.
    std::optional<TelemetryBatch> nextBatch(const std::optional<QString>& owner);
    void harvestCrashes();
    void startTimer();

    // The disclosure gate.
    bool mayCollect() const;       // not diagnostic and switched on
    bool mayUpload() const;        // and the disclosure was shown
    bool needsDisclosure() const;  // may collect, disclosure not yet shown
    // The same, before a service exists: from the defaults, the launch and the setting.
    static bool needsDisclosure(const Defaults& defaults, bool isDiagnosticMode, bool isEnabled);
    // Stores that the disclosure was shown (once) and flushes.
    void markDisclosureShown();

    TelemetryQueue& queue() { return *queue_; }
    Defaults& defaults() { return *defaults_; }
    bool isDiagnosticMode() const { return isDiagnosticMode_; }
    bool isUploading() const { return isUploading_; }
    bool hasTimer() const { return timer_ != nullptr; }
    // The periodic flush's period in milliseconds, while its timer runs.
    std::optional<int> flushPeriodMs() const;

    static QString disclosureShownKey();  // "telemetryDisclosureShown"
    static QString crashHighWaterKey();   // "telemetryCrashHighWater"
    static QString installIDKey();        // "ZetoReader.TelemetryInstallID"

private:
    using Anchor = std::weak_ptr<TelemetryService*>;
    bool disclosureShown() const;
    void uploadFinished(const TelemetryBatch& batch, bool removeRows);
    static void runUpload(Anchor anchor, TelemetryUploader uploader,
                          std::function<std::optional<QString>(const QString&)> subject);
    static void collectCrashes(double mark, Anchor anchor, std::shared_ptr<TelemetryQueue> queue,
                               std::optional<QString> owner, CrashSource source);

    std::shared_ptr<TelemetryQueue> queue_;
    std::optional<TelemetryUploader> uploader_;
    std::shared_ptr<ConnectivityProviding> connectivity_;
    std::shared_ptr<SecretStoring> secrets_;
    std::shared_ptr<Defaults> defaults_;
    QString appVersion_;
    QString osVersion_;
    bool isDiagnosticMode_;
    std::function<std::optional<QString>()> currentOwner_;
    std::function<bool()> isEnabled_;
    std::unique_ptr<QTimer> timer_;
    bool isUploading_ = false;
    // An install id the secret store did not keep: the same one for the rest of the run.
    QString runInstallID_;
    // Late work finds the service through this; it expires when the service goes.
    std::shared_ptr<TelemetryService*> anchor_;
};

// The distribution's name and its major and minor version from /etc/os-release ("Ubuntu 24.04",
// "Debian GNU/Linux 12"); "Linux" and the kernel's version when the file says nothing.
QString telemetryOSVersion();
// The same from the content of an os-release file, with the kernel version to fall back on.
QString telemetryOSVersion(const QByteArray& osRelease, const QString& kernelVersion);

}  // namespace zeto
