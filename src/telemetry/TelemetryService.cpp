/*
 * Captures usage events and crash signatures into a spool and sends them in batches, one upload at
 * a time. The main thread checks the gates, picks the rows and keeps isUploading_; pool tasks
 * fetch the token, use the network and read crash files, then post their results back through the
 * weak anchor. Sent rows leave the spool once the server has accepted them or refused them for
 * good. Rows of another account are dropped when a batch is built, and switching telemetry off
 * clears the spool.
 */
#include "telemetry/TelemetryService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimer>

#include "BuildSettings.h"
#include "account/SubjectMirror.h"
#include "foundation/PostToMain.h"
#include "platform/crash/LoginName.h"
#include "platform/log/Log.h"
#include "telemetry/CrashReportReader.h"

namespace zeto {

namespace {

// A refusal of this kind would meet the same batch again, so the caller drops it: 400 gives true.
// 408, 429 and 5xx answers may pass later and give false. 401 and 403 arrive as
// Case::unauthorized, so their rows stay queued as well.
bool isPermanentRefusal(const TelemetryUploader::UploadError& error) {
    const int status = error.status();
    return error.errorCase() == TelemetryUploader::UploadError::Case::server && status >= 400 &&
           status <= 499 && status != 408 && status != 429;
}

}  // namespace

// Stores its inputs and reads the home folder and login name; no timer or pool task begins here.
// anchor_ holds the address of this object, so it must stay where it was built.
TelemetryService::TelemetryService(std::shared_ptr<TelemetryQueue> queue,
                                   std::optional<TelemetryUploader> uploader,
                                   std::shared_ptr<ConnectivityProviding> connectivity,
                                   std::shared_ptr<SecretStoring> secrets,
                                   std::shared_ptr<Defaults> defaults, QString appVersion,
                                   QString osVersion, bool isDiagnosticMode,
                                   std::function<std::optional<QString>()> currentOwner,
                                   std::function<bool()> isEnabled)
    : tokenSubject(jwtSubject),
      crashSource{QString(), QDir::homePath(), currentLoginName(), QStringLiteral("ZetoReader"),
                  QString::fromUtf8(build::bundleIdentifier)},
      queue_(std::move(queue)),
      uploader_(std::move(uploader)),
      connectivity_(std::move(connectivity)),
      secrets_(std::move(secrets)),
      defaults_(std::move(defaults)),
      appVersion_(std::move(appVersion)),
      osVersion_(std::move(osVersion)),
      isDiagnosticMode_(isDiagnosticMode),
      currentOwner_(std::move(currentOwner)),
      isEnabled_(std::move(isEnabled)),
      anchor_(std::make_shared<TelemetryService*>(this)) {}

// Defined here, where QTimer is a complete type: the header only forward-declares it, and deleting
// timer_ needs the full class.
TelemetryService::~TelemetryService() = default;

QString TelemetryService::disclosureShownKey() {
    return QStringLiteral("telemetryDisclosureShown");
}

QString TelemetryService::crashHighWaterKey() {
    return QStringLiteral("telemetryCrashHighWater");
}

QString TelemetryService::installIDKey() {
    return QStringLiteral("ZetoReader.TelemetryInstallID");
}

bool TelemetryService::disclosureShown() const {
    return defaults_->boolean(disclosureShownKey());
}

bool TelemetryService::mayCollect() const {
    return !isDiagnosticMode_ && isEnabled_();
}

bool TelemetryService::mayUpload() const {
    return mayCollect() && disclosureShown();
}

bool TelemetryService::needsDisclosure() const {
    return needsDisclosure(*defaults_, isDiagnosticMode_, isEnabled_());
}

bool TelemetryService::needsDisclosure(const Defaults& defaults, bool isDiagnosticMode,
                                       bool isEnabled) {
    return !isDiagnosticMode && isEnabled && !defaults.boolean(disclosureShownKey());
}

// The flag must be stored before flush(), which reads it back through disclosureShown(). Rows
// recorded earlier become sendable at this point.
void TelemetryService::markDisclosureShown() {
    if (isDiagnosticMode_ || disclosureShown())
        return;
    defaults_->setValue(disclosureShownKey(), true);
    defaults_->sync();
    flush();
}

void TelemetryService::record(const QString& name, const TelemetryPropertyMap& properties) {
    if (isDiagnosticMode_ || !isEnabled_())
        return;
    if (!telemetryEventNames().contains(name)) {
        qCDebug(log::app(), "Telemetry event refused: the name is not in the server's closed set.");
        return;
    }
    // The owner is fixed at capture time, so a later change of account does not relabel the row.
    const TelemetryEvent event{newTelemetryID(), name, telemetryNow(),
                               sanitizeTelemetryProperties(properties), currentOwner_()};
    queue_->mutate([&event](TelemetrySpool& spool) { spool.appendEvents({event}); });
}

// The harvest delivers its rows through a later main-thread task, so the row count that flush()
// tests here does not include them. With an otherwise empty spool they wait for the next flush.
void TelemetryService::start() {
    if (!mayCollect())
        return;
    harvestCrashes();
    startTimer();
    flush();
}

std::optional<int> TelemetryService::flushPeriodMs() const {
    if (!timer_)
        return std::nullopt;
    return timer_->interval();
}

void TelemetryService::startTimer() {
    if (timer_)
        return;
    timer_ = std::make_unique<QTimer>();
    // 900 s * 1000 = 900000 ms, the value flushPeriodMs() reports.
    timer_->setInterval(flushIntervalSeconds * 1000);
    // Second precision: the flush may come up to a minute late, which lets the system batch it.
    timer_->setTimerType(Qt::VeryCoarseTimer);
    const Anchor anchor = anchor_;
    QObject::connect(timer_.get(), &QTimer::timeout, [anchor] {
        if (const std::shared_ptr<TelemetryService*> service = anchor.lock())
            (*service)->flush();
    });
    timer_->start();
}

// A condition that fails leaves the rows queued; nothing is scheduled from here, so the next timer
// tick or caller tries again.
void TelemetryService::flush() {
    if (isDiagnosticMode_ || !isEnabled_() || !disclosureShown() || !connectivity_->isOnline() ||
        isUploading_ || !uploader_ || queue_->rowCount() == 0)
        return;
    // Set before the task is queued, so another flush() returns early. The outcomes in runUpload()
    // have to clear it again, or no further upload would start.
    isUploading_ = true;
    QThreadPool::globalInstance()->start(
        [anchor = Anchor(anchor_), uploader = *uploader_, subject = tokenSubject] {
            runUpload(anchor, uploader, subject);
        });
}

// Moves through four steps: the token on the pool, the batch on the main thread, the request on
// the pool, the outcome on the main thread. It is static and works on copies, so the pool steps do
// not touch a service that may be gone.
void TelemetryService::runUpload(Anchor anchor, TelemetryUploader uploader,
                                 std::function<std::optional<QString>(const QString&)> subject) {
    QString token;
    try {
        token = uploader.tokenProvider ? uploader.tokenProvider() : QString();
    } catch (...) {
        // A provider that throws counts as one without a token: the rows stay and a later flush
        // asks again.
        token.clear();
    }
    if (token.isEmpty()) {
        qCDebug(log::app(), "Telemetry upload deferred: no access token; the spool stays queued.");
        postToMain(anchor, [](TelemetryService& service) { service.isUploading_ = false; });
        return;
    }
    // The owner comes from the token itself, not from currentOwner_, so the rows chosen match the
    // account whose token is sent with them.
    const std::optional<QString> owner = subject ? subject(token) : std::nullopt;
    postToMain(anchor, [anchor, uploader, token, owner](TelemetryService& service) {
        // The token fetch may have blocked for a while; nextBatch() therefore checks the switch
        // and the disclosure again.
        const std::optional<TelemetryBatch> batch = service.nextBatch(owner);
        if (!batch) {
            service.isUploading_ = false;
            return;
        }
        QThreadPool::globalInstance()->start([anchor, uploader, token, batch = *batch] {
            // Unless success or a permanent refusal is certain, the rows stay. A batch whose
            // answer was lost is sent again with the same row ids.
            bool remove = false;
            try {
                uploader.upload(batch, token);
                remove = true;
            } catch (const TelemetryUploader::UploadError& error) {
                remove = isPermanentRefusal(error);
                if (remove)
                    qCDebug(
                        log::app(),
                        "Telemetry batch permanently refused; dropping it rather than retrying.");
                else
                    qCDebug(log::app(), "Telemetry upload deferred; the batch stays queued.");
            } catch (...) {
                qCDebug(log::app(), "Telemetry upload deferred; the batch stays queued.");
            }
            postToMain(anchor, [batch, remove](TelemetryService& service) {
                service.uploadFinished(batch, remove);
            });
        });
    });
}

// Removes by id just the rows that were in the batch, so events recorded during the upload
// survive. No new flush follows: with 50 events to a batch, 120 queued events need three flushes
// (50, 50, 20).
void TelemetryService::uploadFinished(const TelemetryBatch& batch, bool removeRows) {
    if (removeRows) {
        const QSet<QString> events = batch.eventIDs();
        const QSet<QString> crashes = batch.crashIDs();
        if (!events.isEmpty() || !crashes.isEmpty())
            queue_->mutate([&](TelemetrySpool& spool) { spool.removeRows(events, crashes); });
    }
    isUploading_ = false;
}

std::optional<TelemetryBatch> TelemetryService::nextBatch(const std::optional<QString>& owner) {
    if (!mayUpload())
        return std::nullopt;
    // Without an owner nothing is deleted, since there is no account to compare the rows with.
    if (owner)
        queue_->dropForeignRows(*owner);
    auto [events, crashes] = queue_->rows(owner, batchEvents, batchCrashes);
    // Possible even though flush() saw a row count above zero: the rows may all have belonged to
    // another account.
    if (events.isEmpty() && crashes.isEmpty())
        return std::nullopt;
    return TelemetryBatch{installID(), appVersion_, osVersion_, std::move(events),
                          std::move(crashes)};
}

// Looks in the secret store first, then at the id kept for this run, and mints one only when both
// are empty. An empty stored string counts as no id.
QString TelemetryService::installID() {
    if (const std::optional<QString> stored = secrets_->get(installIDKey());
        stored && !stored->isEmpty())
        return *stored;
    if (!runInstallID_.isEmpty())
        return runInstallID_;
    const QString minted = newTelemetryID();
    // The id is read back after writing, because a store that did not keep it would otherwise lead
    // to a new id at the next call.
    secrets_->set(minted, installIDKey());
    // Without a lasting keyring the id still serves the whole run, never one per batch.
    if (!secrets_->survivesRelaunch() || secrets_->get(installIDKey()) != minted) {
        runInstallID_ = minted;
        qCDebug(log::app(), "Telemetry install id kept for this run only: no lasting keyring.");
    }
    return minted;
}

// Can be called repeatedly: while the timer runs, "on" changes nothing. "Off" does not cancel a
// request already under way; its uploadFinished() still clears isUploading_.
void TelemetryService::applyEnabledSetting() {
    if (isDiagnosticMode_)
        return;
    if (!isEnabled_()) {
        timer_.reset();
        queue_->mutate([](TelemetrySpool& spool) { spool.clear(); });
        // With the stored and the run-only id both gone, switching on again mints a fresh one.
        secrets_->set(std::nullopt, installIDKey());
        runInstallID_.clear();
        return;
    }
    if (!timer_)
        start();
}

void TelemetryService::flushOnQuit() {
    timer_.reset();
    // No last upload: its answer could only be taken on the event loop, which has ended, and its
    // token refresh would hold the exit while the pool is waited for (and could be cut off after
    // the server had rotated the refresh token). What is held goes with the next launch.
    queue_->writes().sync();
}

void TelemetryService::harvestCrashes() {
    // The settings store is read here, on the main thread; the files are read on the pool.
    // A mark left in the future (by a report dated ahead, or a clock set back since) would hide
    // every crash until then: it is brought back to now and kept there, so a report written
    // while the clock is behind is still newer than the mark.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    // With a stored mark of 2000 and a clock at 1500, the harvest uses 1500 and the block below
    // stores 1500.
    const double mark = std::min(defaults_->number(crashHighWaterKey()), now);
    if (defaults_->number(crashHighWaterKey()) > now) {
        defaults_->setValue(crashHighWaterKey(), now);
        defaults_->sync();
    }
    // Works on a copy, so the folder looked up here is not written back into the public field.
    CrashSource source = crashSource;
    if (source.folder.isEmpty())
        source.folder = diagnosticReportsFolder();
    // Everything the task needs is captured by value. The owner is the account signed in at
    // harvest time, whichever account was in use at the crash.
    QThreadPool::globalInstance()->start(
        [mark, anchor = Anchor(anchor_), queue = queue_, owner = currentOwner_(),
         source = std::move(source)] { collectCrashes(mark, anchor, queue, owner, source); });
}

void TelemetryService::collectCrashes(double mark, Anchor anchor,
                                      std::shared_ptr<TelemetryQueue> queue,
                                      std::optional<QString> owner, CrashSource source) {
    // Relies on the reports coming oldest first: last() is taken as the newest, and mid() below
    // keeps the tail of the list.
    QList<CrashReportFile> reports =
        readCrashReports(source.folder, source.appName, source.bundleIdentifier, mark);
    if (reports.isEmpty())
        return;
    // A report dated ahead of the clock (which was wrong when it crashed) counts as written now,
    // and its file is dated so: a mark in the future would hide every later crash until then.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    for (CrashReportFile& report : reports) {
        if (report.modified <= now)
            continue;
        report.modified = now;
        QFile file(report.path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(now)),
                             QFileDevice::FileModificationTime);
    }
    // Taken over all reports, not just those turned into rows. Reports beyond the newest five,
    // unreadable ones and those without a signature are thus passed over for good.
    const double newest = std::min(reports.last().modified, now);
    QList<TelemetryCrash> rows;
    // Eight reports start at 8 - 5 = 3 and leave the last five; two reports give max(0, -3) = 0
    // and are both read.
    for (const CrashReportFile& report :
         reports.mid(std::max<qsizetype>(0, reports.size() - harvestedReports))) {
        const std::optional<QString> text = readCrashReportText(report.path);
        if (!text)
            continue;
        if (std::optional<TelemetryCrash> crash = crashSignature(
                *text, report.modified, source.home, source.userName, newTelemetryID()))
            rows.append(TelemetryCrash(*crash, owner));
    }
    // The switch and the mark belong to the main thread.
    postToMain(anchor, [queue, rows, newest](TelemetryService& service) {
        // Telemetry may have been switched off during the reading. Then neither rows nor mark are
        // stored, and a later harvest finds the same reports again.
        if (!service.mayCollect())
            return;
        if (!rows.isEmpty())
            queue->mutate([&rows](TelemetrySpool& spool) { spool.appendCrashes(rows); });
        service.defaults_->setValue(crashHighWaterKey(), newest);
        service.defaults_->sync();
    });
}

// Reads KEY=value lines; a repeated key takes its last value. NAME="Ubuntu" with
// VERSION_ID="24.04.1" gives "Ubuntu 24.04", and a version without a dot, such as "12", stays
// whole.
QString telemetryOSVersion(const QByteArray& osRelease, const QString& kernelVersion) {
    QString name;
    QString version;
    for (const QByteArray& rawLine : osRelease.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines that begin with it. A commented "#NAME=x" gets
        // through, but its key "#NAME" matches nothing.
        if (equals <= 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        // The size check keeps a lone quote from being taken as its own closing one.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        const QString key = line.left(equals);
        if (key == u"NAME")
            name = value;
        else if (key == u"VERSION_ID")
            version = value;
    }
    auto majorMinor = [](const QString& text) { return text.section(QLatin1Char('.'), 0, 1); };
    // A version without a name is ignored: kernel "6.8.0-45-generic" then gives "Linux 6.8".
    if (name.isEmpty())
        return QStringLiteral("Linux ") + majorMinor(kernelVersion);
    return version.isEmpty() ? name : name + QLatin1Char(' ') + majorMinor(version);
}

QString telemetryOSVersion() {
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        file.setFileName(QStringLiteral("/usr/lib/os-release"));
    // isOpen() is true when the first path worked; otherwise the second is tried. If neither
    // opens, the empty content leads to the kernel fallback.
    const QByteArray content =
        file.isOpen() || file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    return telemetryOSVersion(content, QSysInfo::kernelVersion());
}

}  // namespace zeto
