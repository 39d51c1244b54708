// The service against a stand-in website: consent, accounts, answers, the install id, crashes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUuid>

#include "BuildSettings.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "platform/keychain/fake/MemoryKeychain.h"
#include "support/StandInWebsite.h"
#include "support/TestEnvironment.h"
#include "telemetry/CrashReportReader.h"
#include "telemetry/TelemetryService.h"

namespace zeto {
namespace {

// The flag is public so that a test can take the connection away and bring it back between two
// flushes of the same service.
class Online : public ConnectivityProviding {
public:
    bool online = true;
    bool isOnline() const override { return online; }
};

// The account as the service sees it: who is signed in now, and the token a flush gets.
struct Account {
    // Guards the three fields below, which both the service's callbacks and the test bodies use.
    // It is mutable so that the const counter function can lock it.
    mutable QMutex mutex;
    std::optional<QString> owner;  // the user id behind `token`
    std::optional<QString> token;
    // Counts each request for a token, including those that are refused. A value of 0 therefore
    // shows that a flush stopped before that step.
    int asked = 0;

    void signIn(const QString& user) {
        // Owner and token change under one lock, so that no callback can run between the two and
        // see only half of a sign-in.
        QMutexLocker lock(&mutex);
        owner = user;
        token = "token-" + user;
    }
    void signOut() {
        QMutexLocker lock(&mutex);
        owner.reset();
        token.reset();
    }
    int timesAsked() const {
        QMutexLocker lock(&mutex);
        return asked;
    }
};

// The account, the secrets, the defaults and the spool file belong to the fixture and not to the
// service. Calling makeService again therefore acts as a relaunch that finds what the previous run
// left behind.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // A service as a launch builds it, over the files and stores of this test.
    std::unique_ptr<TelemetryService> makeService(bool diagnostic = false) {
        // The callbacks take their own share of the account, so one that is still running late
        // does not depend on the fixture's pointer.
        TelemetryUploader uploader{site.baseURL(),
                                   [account = account] {
                                       QMutexLocker lock(&account->mutex);
                                       ++account->asked;
                                       // An exception is how the uploader learns that there is no
                                       // token.
                                       if (!account->token)
                                           throw std::runtime_error("not signed in");
                                       return *account->token;
                                   },
                                   makeNetworkHttpTransport()};
        // This gives up only the fixture's share of the queue, so a test that relaunches destroys
        // its earlier service first.
        queue.reset();  // the last launch's writes end before this one reads the file
        queue = std::make_shared<TelemetryQueue>(spoolPath());
        auto service = std::make_unique<TelemetryService>(
            queue, uploader, online, secrets, defaults, "1.0.0", "Ubuntu 24.04", diagnostic,
            [account = account] {
                QMutexLocker lock(&account->mutex);
                return account->owner;
            },
            [this] { return enabled; });
        // Replaces the reading of the user id from a token: "token-a" belongs to a, while "opaque"
        // or a bare "token-" has no readable subject.
        service->tokenSubject = [](const QString& token) -> std::optional<QString> {
            if (token.startsWith("token-") && token.size() > 6)
                return token.mid(6);
            return std::nullopt;
        };
        // Has to be set before anything harvests, so that reports come from this test's own folder
        // and not from that of the person running the tests.
        service->crashSource.folder = dir.path() + "/CrashReports";
        service->crashSource.home = "/home/tester";
        service->crashSource.userName = "tester";
        return service;
    }
    QString spoolPath() const { return dir.path() + "/telemetry.json"; }

    // Gives one inner list for each request, in the order of arrival, so tests can check how rows
    // were grouped as well as which were sent.
    QList<QStringList> uploadedEventIDs() const {
        QList<QStringList> all;
        for (const auto& request : site.telemetryRequests()) {
            QStringList ids;
            for (const QJsonValue& e : request.json()["events"].toArray())
                ids << e["eventId"].toString();
            all << ids;
        }
        return all;
    }
    QStringList spooledEventIDs() const {
        QStringList ids;
        for (const TelemetryEvent& e : queue->storage().events) ids << e.id;
        return ids;
    }
    // Records one event and hands back its id.
    QString record(TelemetryService& service, const QString& kind = "region") {
        // Needs a service that is collecting. If the event were refused, the last row would be an
        // older one, or there would be none to take from an empty list.
        service.record("read_started", {{"kind", kind}});
        return queue->storage().events.last().id;
    }
    bool settled(TelemetryService& service) {
        // The rows can be gone from the queue before the upload is marked as finished. A flush in
        // that gap would do nothing, so tests wait for this before they flush again.
        return test::waitUntil([&] { return !service.isUploading(); }, 10000);
    }

    // Members are destroyed in reverse order, so the queue declared further down lets go of its
    // file before the directory is removed.
    QTemporaryDir dir{test::privateRoot() + QStringLiteral("/telemetry-XXXXXX")};
    test::StandInWebsite site;
    std::shared_ptr<Account> account = std::make_shared<Account>();
    std::shared_ptr<Online> online = std::make_shared<Online>();
    std::shared_ptr<InMemorySecretStore> secrets = std::make_shared<InMemorySecretStore>();
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<TelemetryQueue> queue;
    // Read through a callback, so changing it needs no new service. Tests call applyEnabledSetting
    // afterwards to make the service act on the change.
    bool enabled = true;
};

TEST_F(ServiceTest, NothingLeavesBeforeTheDisclosureAndEverythingHeldGoesInOneUploadAfter) {
    account->signIn("a");
    auto service = makeService();
    EXPECT_TRUE(service->needsDisclosure());
    const QString held = record(*service);
    service->flush();
    EXPECT_FALSE(service->isUploading());  // the gate stops it before any task starts
    EXPECT_EQ(account->timesAsked(), 0);
    // Not even an install id is made before the disclosure has been shown.
    EXPECT_FALSE(secrets->get(TelemetryService::installIDKey()));
    EXPECT_EQ(queue->rowCount(), 1);

    // No flush is called here: marking the disclosure starts the upload of what was held.
    service->markDisclosureShown();
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 0; }));
    ASSERT_TRUE(settled(*service));
    EXPECT_EQ(uploadedEventIDs(), QList<QStringList>{{held}});
    EXPECT_TRUE(defaults->boolean(TelemetryService::disclosureShownKey()));
    EXPECT_FALSE(service->needsDisclosure());
    // Marking it a second time starts no further upload.
    service->markDisclosureShown();
    EXPECT_FALSE(service->isUploading());

    // After a relaunch the flag is remembered and uploads resume at once.
    service.reset();
    auto relaunched = makeService();
    const QString later = record(*relaunched, "fullScreen");
    relaunched->flush();
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 0; }));
    // value(1) is the second request. If there were none it would give an empty list, and the
    // check would fail cleanly.
    EXPECT_EQ(uploadedEventIDs().value(1), QStringList{later});
}

TEST_F(ServiceTest, TheBodyMatchesTheWireContractFieldByField) {
    account->signIn("a");
    defaults->setValue(TelemetryService::disclosureShownKey(), true);
    auto service = makeService();
    // Two of the three properties break the rules, one by the capital in its key and one by the
    // space in its value. Only kind may reach the body.
    service->record("read_started", {{"kind", "region"}, {"Title", "My letter"}, {"n", "a b"}});
    service->record("app_launched");
    // Placed straight into the spool, so the body can be checked with a known crash and without
    // any report file.
    queue->mutate([](TelemetrySpool& spool) {
        spool.appendCrashes(
            {TelemetryCrash("c1", TelemetryCrash::Kind::crash, "zetoreader+0x10", 1700000000,
                            {"zetoreader+0x10"}, {{"signal", "SIGSEGV"}}, "a")});
    });
    // Copied before the flush, because the rows leave the spool once they are accepted and the
    // comparisons below still need them.
    const TelemetrySpool spooled = queue->storage();
    service->flush();
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 0; }));
    // Events and crashes travel together in one request.
    ASSERT_EQ(site.telemetryRequests().size(), 1);
    const test::StandInWebsite::Request upload = site.telemetryRequests().first();
    EXPECT_EQ(upload.header("Authorization"), "Bearer token-a");
    const QJsonObject body = upload.json();
    EXPECT_EQ(body.keys(), (QStringList{"appVersion", "crashes", "events", "installId", "osVersion",
                                        "platform"}));
    EXPECT_EQ(body["installId"], *secrets->get(TelemetryService::installIDKey()));
    EXPECT_EQ(body["platform"], "linux");
    EXPECT_EQ(body["appVersion"], "1.0.0");
    EXPECT_EQ(body["osVersion"], "Ubuntu 24.04");
    const QJsonArray events = body["events"].toArray();
    ASSERT_EQ(events.size(), 2);
    // Compares against the payload function itself, so this test covers the assembly of the
    // request, and the exact form of a row is pinned in the payload tests.
    EXPECT_EQ(events[0].toObject(), telemetryEventPayload(spooled.events[0]));
    EXPECT_EQ(events[0]["props"].toObject(), (QJsonObject{{"kind", "region"}}));
    EXPECT_FALSE(events[1].toObject().contains("props"));
    EXPECT_EQ(body["crashes"].toArray(), QJsonArray{telemetryCrashPayload(spooled.crashes[0])});
    EXPECT_FALSE(upload.body.contains("owner"));
    // The owner is searched for with its quotation marks, since a bare letter a occurs in many
    // other words of the body.
    EXPECT_FALSE(upload.body.contains("\"a\""));
}

TEST_F(ServiceTest, EachAccountsRowsGoOnlyWithItsOwnTokenOrNotAtAll) {
    defaults->setValue(TelemetryService::disclosureShownKey(), true);
    auto service = makeService();
    account->signIn("a");
    const QString a1 = record(*service);
    account->signOut();
    const QString plain = record(*service);
    // The owner is fixed when the row is recorded; signing out afterwards does not change it.
    EXPECT_EQ(queue->storage().events.first().owner, "a");
    EXPECT_FALSE(queue->storage().events.last().owner);

    // Signed out: the token cannot be had; nothing is sent or deleted.
    service->flush();
    ASSERT_TRUE(settled(*service));
    // The token was asked for and refused, so the flush got as far as that step and then left both
    // rows alone.
    EXPECT_EQ(account->timesAsked(), 1);
    EXPECT_TRUE(site.telemetryRequests().isEmpty());
    EXPECT_EQ(queue->rowCount(), 2);

    // A token without a readable subject: only the ownerless row goes; A's stays.
    {
        QMutexLocker lock(&account->mutex);
        // Sets only the token. The account still has no owner, which differs from both a sign-in
        // and a sign-out.
        account->token = "opaque";
    }
    service->flush();
    ASSERT_TRUE(settled(*service));
    EXPECT_EQ(uploadedEventIDs(), QList<QStringList>{{plain}});
    EXPECT_EQ(spooledEventIDs(), QStringList{a1});

    // A signs back in: A's held row goes with A's token.
    account->signIn("a");
    const QString a2 = record(*service);
    service->flush();
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 0; }));
    // The row held since the first sign-in goes ahead of the new one, so the wait did not change
    // the order.
    EXPECT_EQ(uploadedEventIDs().value(1), (QStringList{a1, a2}));
    EXPECT_EQ(site.telemetryRequests().value(1).header("Authorization"), "Bearer token-a");

    // B signs in before A's next row was sent: A's row is deleted, never sent as B's.
    const QString a3 = record(*service);
    account->signIn("b");
    const QString b1 = record(*service);
    service->flush();
    // The spool empties although only one row is sent: b1 leaves by upload and a3 by deletion.
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 0; }));
    ASSERT_TRUE(settled(*service));
    EXPECT_EQ(uploadedEventIDs().value(2), QStringList{b1});
    EXPECT_EQ(site.telemetryRequests().value(2).header("Authorization"), "Bearer token-b");
    for (const QStringList& ids : uploadedEventIDs()) EXPECT_FALSE(ids.contains(a3));
    queue->writes().sync();
    // An empty spool has no file, so nothing of either account is left on the disk.
    EXPECT_FALSE(QFileInfo::exists(spoolPath()));
}

TEST_F(ServiceTest, TheAnswerDecidesWhetherTheBatchStays) {
    struct Case {
        int status;
        bool kept;
    };
    // Rows go when the server has taken them or has refused the request itself, as with 400, 404
    // and 422. They stay for 401 and 403, which concern the account, and for 408, 429 and the 5xx
    // answers, which may turn out differently later.
    const Case cases[] = {{200, false}, {204, false}, {400, false}, {404, false},
                          {422, false}, {401, true},  {403, true},  {408, true},
                          {429, true},  {500, true},  {503, true}};
    account->signIn("a");
    defaults->setValue(TelemetryService::disclosureShownKey(), true);
    auto service = makeService();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Removes the row that a keeping status left behind, so each case starts with exactly one
        // event.
        queue->mutate([](TelemetrySpool& spool) { spool.clear(); });
        site.setTelemetry([status = c.status](const test::StandInWebsite::Request&, int) {
            return test::StandInWebsite::Reply::json(status, QByteArray("{}"));
        });
        const QString id = record(*service);
        // The website's list of requests grows over all the cases, so a new request shows only as
        // an increase.
        const auto before = site.telemetryRequests().size();
        service->flush();
        // Waiting for the spool to empty would never end for the statuses that keep the row. The
        // test therefore waits for the request to arrive and then for the upload to finish.
        ASSERT_TRUE(test::waitUntil([&] { return site.telemetryRequests().size() > before; }));
        ASSERT_TRUE(settled(*service));
        EXPECT_EQ(spooledEventIDs(), c.kept ? QStringList{id} : QStringList{});
    }
}

TEST_F(ServiceTest, EightyEventsGoInTwoBatchesOldestFirst) {
    account->signIn("a");
    defaults->setValue(TelemetryService::disclosureShownKey(), true);
    auto service = makeService();
    for (int i = 0; i < 80; ++i) service->record("read_started");
    const QStringList all = spooledEventIDs();
    service->flush();
    // One flush sends one batch of at most 50 events, so 30 of the 80 remain until the next flush.
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 30; }));
    ASSERT_TRUE(settled(*service));
    service->flush();
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 0; }));
    // The split follows the order of recording: the first request has rows 0 to 49 and the second
    // the other 30.
    EXPECT_EQ(uploadedEventIDs(), (QList<QStringList>{all.mid(0, 50), all.mid(50)}));
}

TEST_F(ServiceTest, AFlushStartsNothingWhenItMayNot) {
    account->signIn("a");
    defaults->setValue(TelemetryService::disclosureShownKey(), true);
    auto service = makeService();
    service->flush();  // an empty spool: no task, no token
    EXPECT_FALSE(service->isUploading());
    EXPECT_EQ(account->timesAsked(), 0);

    record(*service);
    online->online = false;
    // The row is there and the disclosure is marked, so the missing connection is the only thing
    // that stops this flush.
    service->flush();
    EXPECT_FALSE(service->isUploading());
    online->online = true;

    // While one upload hangs, another flush does nothing.
    site.setTelemetry([](const test::StandInWebsite::Request&, int) {
        test::StandInWebsite::Reply reply;
        reply.hang = true;
        return reply;
    });
    service->flush();
    // Needs no waiting: the service counts as uploading as soon as flush returns.
    EXPECT_TRUE(service->isUploading());
    // Once the request has arrived its token has been asked for, so the count of 1 is settled
    // before the second flush. A second upload would raise it to 2.
    ASSERT_TRUE(test::waitUntil([&] { return site.telemetryRequests().size() == 1; }));
    service->flush();
    EXPECT_EQ(account->timesAsked(), 1);
}

// At quit the event loop has ended, so no upload could be answered; asking for a token then
// would only hold the exit (a refresh on a slow network) while the pool is waited for. What is
// held stays in the spool and goes with the next launch.
TEST_F(ServiceTest, TheQuitAsksForNoTokenAndKeepsTheSpoolForTheNextLaunch) {
    account->signIn("a");
    defaults->setValue(TelemetryService::disclosureShownKey(), true);
    auto service = makeService();
    const QString held = record(*service);
    // Gives the quit a running timer to stop, which the next check looks for.
    service->startTimer();
    service->flushOnQuit();
    EXPECT_FALSE(service->hasTimer());
    // Lets anything put on the thread pool finish first. Without it, the zero counts below might
    // only mean that a task had not run yet.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    EXPECT_EQ(account->timesAsked(), 0);
    EXPECT_TRUE(site.telemetryRequests().isEmpty());
    ASSERT_TRUE(QFileInfo::exists(spoolPath()));

    service.reset();
    auto next = makeService();
    EXPECT_EQ(spooledEventIDs(), QStringList{held});
    next->flush();
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 0; }));
    ASSERT_TRUE(settled(*next));
    EXPECT_EQ(uploadedEventIDs(), QList<QStringList>{{held}});
}

TEST_F(ServiceTest, ADiagnosticLaunchTouchesNothing) {
    // With the disclosure already marked, the diagnostic mode alone explains why nothing is
    // collected.
    defaults->setValue(TelemetryService::disclosureShownKey(), true);
    auto service = makeService(/*diagnostic=*/true);
    service->record("read_started");
    service->start();
    service->markDisclosureShown();
    service->applyEnabledSetting();
    service->flushOnQuit();
    EXPECT_EQ(queue->rowCount(), 0);
    EXPECT_FALSE(service->hasTimer());
    EXPECT_FALSE(QFileInfo::exists(spoolPath()));
    // The store is inspected directly because asking the service for its install id could create
    // one.
    EXPECT_TRUE(secrets->store.isEmpty());
    EXPECT_FALSE(service->mayCollect());
    EXPECT_FALSE(service->needsDisclosure());
    // No batch can be formed either, so the refusal does not rest on the spool being empty or the
    // timer being off.
    EXPECT_FALSE(service->nextBatch(std::nullopt));
}

TEST_F(ServiceTest, OptingOutDeletesEverythingHeldAndOptingInStartsAfresh) {
    account->signIn("a");
    auto service = makeService();
    service->start();
    EXPECT_EQ(service->flushPeriodMs(), std::optional<int>(15 * 60 * 1000)) << "every 15 minutes";
    record(*service);
    defaults->setValue(TelemetryService::disclosureShownKey(), true);
    // The first call creates and stores the id, and the second has to find the same one.
    const QString firstID = service->installID();
    EXPECT_EQ(service->installID(), firstID);
    queue->writes().sync();
    ASSERT_TRUE(QFileInfo::exists(spoolPath()));

    // The callback would report the new value, but the clean-up of rows, id and timer is done by
    // applyEnabledSetting.
    enabled = false;
    service->applyEnabledSetting();
    queue->writes().sync();
    EXPECT_EQ(queue->rowCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(spoolPath()));
    // Deleting the id along with the rows is what separates a later opt-in from everything sent
    // before.
    EXPECT_FALSE(secrets->get(TelemetryService::installIDKey()));
    EXPECT_FALSE(service->hasTimer());
    // Called directly and not through the helper, which would look for a last row in an empty
    // spool.
    service->record("read_started");
    EXPECT_EQ(queue->rowCount(), 0);

    enabled = true;
    service->applyEnabledSetting();
    EXPECT_TRUE(service->hasTimer());
    record(*service);
    service->flush();
    ASSERT_TRUE(test::waitUntil([&] { return queue->rowCount() == 0; }));
    // Taken from the body that was sent, so it shows the id the server sees and not just the one
    // the service would return.
    const QString secondID = site.telemetryRequests().value(0).json()["installId"].toString();
    EXPECT_EQ(secondID.size(), 36);
    EXPECT_NE(secondID, firstID);
}

TEST_F(ServiceTest, WithoutALastingKeyringTheInstallIDServesTheWholeRun) {
    auto keychain = std::make_shared<MemoryKeychain>();
    // Both ways of writing are refused, so the keychain cannot hold the id for later calls.
    keychain->refuseDataProtectionWrites = true;
    keychain->refuseLegacyWrites = true;
    queue = std::make_shared<TelemetryQueue>(spoolPath());
    auto refusing = std::make_shared<KeychainSecretStore>(keychain, "telemetry-test");
    // There is no uploader, so this service is used only for its install id.
    TelemetryService withRefusingStore(
        queue, std::nullopt, online, refusing, defaults, "1", "2", false,
        [] { return std::nullopt; }, [] { return true; });
    // The store has nothing to give back, so the equality on the next call shows that the service
    // remembers the id itself.
    const QString id = withRefusingStore.installID();
    EXPECT_EQ(withRefusingStore.installID(), id);
    // A text that is no UUID would parse to the null UUID and print differently, so the round trip
    // checks the form: lowercase, with hyphens and without braces.
    EXPECT_EQ(QUuid::fromString(id).toString(QUuid::WithoutBraces), id);
}

class CrashHarvestTest : public ServiceTest {
protected:
    // Use numbers from 1 to 9. The number fills the second digit of the day in the file name and
    // is also the offset, written in decimal. Below 10 it reads the same in hexadecimal, so report
    // 2 has the signature "0x2", with no image name because usedImages is empty.
    QString writeReport(int n, qint64 modified, qint64 extraBytes = 0) {
        QDir().mkpath(dir.path() + "/CrashReports");
        const QString path =
            dir.path() + QStringLiteral("/CrashReports/ZetoReader-2026-01-0%1-000000.ips").arg(n);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // A report has two parts: a first line naming the program it belongs to, then the JSON
        // with the crash itself.
        file.write(QByteArray(R"({"bundleID":")") + build::bundleIdentifier + "\"}\n");
        file.write(QStringLiteral(R"({"exception":{"signal":"SIGSEGV"},"threads":[{"triggered":)"
                                  R"(true,"frames":[{"imageOffset":%1}]}],"usedImages":[]})")
                       .arg(n)
                       .toUtf8());
        // Trailing spaces are allowed after JSON, so a padded report is still well formed and
        // differs only in size.
        file.write(QByteArray(extraBytes, ' '));
        // Written out before the time is set; otherwise the buffered bytes would reach the file on
        // closing and move its modification time to the present.
        file.flush();
        EXPECT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(modified),
                                     QFileDevice::FileModificationTime));
        return path;
    }
    // Harvests, and waits until the reading and what it hands the main thread have both run.
    QStringList harvestedSignatures(TelemetryService& service) {
        // The order of the next steps matters. The pool must be done reading before the events are
        // processed, because that reading is what queues the result for this thread.
        service.harvestCrashes();
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
        QCoreApplication::processEvents();
        QStringList signatures;
        for (const TelemetryCrash& crash : queue->storage().crashes) signatures << crash.signature;
        return signatures;
    }
};

TEST_F(CrashHarvestTest, TheNewestFiveReportsBecomeRowsOnceAndTheMarkMovesOn) {
    // Report 6 is padded to more than 5 MiB. That leaves 1, 2, 3, 4, 5 and 7, and the newest five
    // of these leave out report 1.
    for (int n = 1; n <= 7; ++n) writeReport(n, 1700000000 + n, n == 6 ? 5 * 1024 * 1024 : 0);
    account->signIn("a");
    auto service = makeService();
    const QStringList first = harvestedSignatures(*service);
    // The report over 4 MiB is skipped, and of the others only the newest five are read.
    EXPECT_EQ(first, (QStringList{"0x2", "0x3", "0x4", "0x5", "0x7"}));
    // The mark takes the time of the newest report read, number 7. Reports 1 and 6 are older than
    // that, so later harvests pass over them too.
    EXPECT_EQ(defaults->number(TelemetryService::crashHighWaterKey()), 1700000007);
    EXPECT_EQ(queue->storage().crashes.first().owner, "a");
    EXPECT_EQ(harvestedSignatures(*service), first);  // the next launch adds nothing

    writeReport(8, 1700000008);
    enabled = false;  // switched off while the harvest read: nothing, and the mark stays
    // Report 8 is newer than the mark and would be taken if collecting were on. Leaving the mark
    // where it was keeps the report available for a later harvest.
    EXPECT_EQ(harvestedSignatures(*service), first);
    EXPECT_EQ(defaults->number(TelemetryService::crashHighWaterKey()), 1700000007);
}

TEST_F(CrashHarvestTest, AReportFromTheFutureLeavesTheMarkAtNow) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    writeReport(1, now - 100);
    writeReport(2, 1893456000);  // a clock that was wrong by years when it crashed
    account->signIn("a");
    auto service = makeService();
    // The wrong date does not keep the second report out; it only must not decide where the mark
    // goes.
    EXPECT_EQ(harvestedSignatures(*service), (QStringList{"0x1", "0x2"}));
    // At 2030 the mark would hide every crash until then.
    EXPECT_LE(defaults->number(TelemetryService::crashHighWaterKey()),
              double(QDateTime::currentSecsSinceEpoch()));
    // The second report is still newer than the mark, so the mark alone cannot stop it from being
    // added twice.
    EXPECT_EQ(harvestedSignatures(*service), (QStringList{"0x1", "0x2"}));  // each one once
}

TEST_F(CrashHarvestTest, AReportWrittenWhileTheClockIsBehindIsStillHarvested) {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The last harvest ran at the right time; the clock has since been set back a year.
    defaults->setValue(TelemetryService::crashHighWaterKey(), double(now + 365 * 86400));
    account->signIn("a");
    auto service = makeService();
    // There is no report at all at this point, yet the harvest still has to bring the mark back
    // from a year ahead.
    EXPECT_TRUE(harvestedSignatures(*service).isEmpty());
    // The mark is kept at the clock's now: a crash from here on, dated by the clock that is
    // behind, is newer than it at every later start, whatever the clock says then.
    EXPECT_LE(defaults->number(TelemetryService::crashHighWaterKey()),
              double(QDateTime::currentSecsSinceEpoch()));
    // Measured against the old mark, 31536000 seconds ahead, this report would count as already
    // seen.
    writeReport(1, now + 1);
    EXPECT_EQ(harvestedSignatures(*service), QStringList{"0x1"});
}

TEST_F(CrashHarvestTest, ACrashedChildBecomesOneRowAtTheNextLaunch) {
    QProcess child;
    // The child is a separate process that really crashes and leaves its own report in the folder
    // the service reads.
    child.start(QStringLiteral(ZETO_TELEMETRY_CHILD), {"crash", dir.path() + "/CrashReports"});
    ASSERT_TRUE(child.waitForFinished(30000));
    // Makes sure that the child was ended by a signal and did not just return an error code.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);

    auto launch = makeService();
    launch->start();
    // start harvests on its own, so no harvest is called here. The row arrives later, hence the
    // wait.
    ASSERT_TRUE(test::waitUntil([&] { return queue->storage().crashes.size() == 1; }));
    const TelemetryCrash row = queue->storage().crashes.first();
    EXPECT_EQ(row.context.value("signal"), "SIGSEGV");
    // The offset depends on how the child was built, so only the program name and the form are
    // checked.
    EXPECT_TRUE(row.signature.startsWith("zeto_telemetry_child+0x"));
    launch.reset();
    // The next queue loads from the file, so the row has to be there first; otherwise a second
    // harvest could not be told from a lost row.
    queue->writes().sync();

    auto next = makeService();
    // The report still lies in the folder, and the saved row is loaded again. One signature in
    // total means the report was not counted twice.
    EXPECT_EQ(harvestedSignatures(*next), QStringList{row.signature});
}

// Any program of the user can leave a report in the folder: what it writes beyond what our
// handler writes stays on the machine, the spool on disk included.
TEST_F(CrashHarvestTest, AnotherProgramsTextInAReportIsNotSpooled) {
    QDir().mkpath(dir.path() + "/CrashReports");
    QFile file(dir.path() + "/CrashReports/ZetoReader-2026-01-01-000000.ips");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first line names this program, so the report is accepted and the test depends on how the
    // fields of the second part are treated.
    file.write(QByteArray(R"({"bundleID":")") + build::bundleIdentifier + "\"}\n");
    file.write(R"({"exception":{"type":"password=hunter2","signal":"SIGSEGV"},)"
               R"("cpuType":"user@example.com","translated":true,"threads":[{"triggered":true,)"
               R"("frames":[{"imageIndex":0,"imageOffset":1,)"
               R"("symbol":"user@example.com password=hunter2","symbolLocation":1}]}],)"
               R"("usedImages":[{"name":"/usr/lib/libc.so.6"}]})");
    file.close();
    account->signIn("a");
    auto service = makeService();
    // The image is reduced from its path to the file name, and the offset 1 is added. The symbol
    // given for the same frame is not used.
    EXPECT_EQ(harvestedSignatures(*service), QStringList{"libc.so.6+0x1"});
    EXPECT_EQ(queue->storage().crashes.first().context.value("signal"), "SIGSEGV");
    // The check is on the bytes in the file, not on the rows in memory, so the write has to be
    // finished first.
    queue->writes().sync();
    QFile spool(spoolPath());
    ASSERT_TRUE(spool.open(QIODevice::ReadOnly));
    const QByteArray spooled = spool.readAll();
    // Shows that the row did reach the file. Without this, an empty file would pass the checks for
    // absent words.
    EXPECT_TRUE(spooled.contains("libc.so.6+0x1"));
    for (const char* word : {"hunter2", "password", "example", "translated"})
        EXPECT_FALSE(spooled.contains(word)) << spooled.toStdString();
}

TEST(TelemetryOSVersion, TheDistributionsNameAndMajorMinorVersion) {
    // At most two parts of the version are kept, so 40.1.2 below becomes 40.1. Values may stand in
    // double quotes, single quotes or none, and PRETTY_NAME is not mistaken for NAME. The slash in
    // Debian's name stays here; it is removed when the upload body is built.
    EXPECT_EQ(telemetryOSVersion("NAME=\"Ubuntu\"\nVERSION_ID=\"24.04\"\n", "6.8.0"),
              "Ubuntu 24.04");
    EXPECT_EQ(telemetryOSVersion("PRETTY_NAME=\"x\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"",
                                 "6.1.0-18-amd64"),
              "Debian GNU/Linux 12");
    EXPECT_EQ(telemetryOSVersion("NAME=Fedora\nVERSION_ID=40.1.2\n", ""), "Fedora 40.1");
    // Without a version the name stands alone, with no space after it.
    EXPECT_EQ(telemetryOSVersion("NAME='Arch Linux'\n", ""), "Arch Linux");
    // With no distribution text at all, the kernel release is used, again cut to two parts:
    // 6.1.0-18-amd64 becomes 6.1.
    EXPECT_EQ(telemetryOSVersion("", "6.1.0-18-amd64"), "Linux 6.1");
    // Called without texts, the answer is not fixed by the test, so only its not being empty can
    // be checked.
    EXPECT_FALSE(telemetryOSVersion().isEmpty());
}

}  // namespace
}  // namespace zeto
