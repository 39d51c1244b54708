// "Telemetry ownership (1.3.2)": a row belongs to the account signed in when it was captured and
// leaves only with that account's token, or is deleted.
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include "account/SubjectMirror.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/RunLoopWaits.h"
#include "diagnostics/RuzSelfTest.h"
#include "diagnostics/RuzSharedFakes.h"
#include "diagnostics/RuzTelemetryFixtures.h"
#include "diagnostics/RuzTelemetryOwnershipRig.h"
#include "telemetry/TelemetryBatch.h"

namespace zeto::RuzSelfTest {

namespace {

// Two distinct subjects. Both serve as row owner and as token subject, so a row and a token match
// when they name the same one.
const QString kUserA = QStringLiteral("b81f06d3-c25e-4f70-a3d8-95e7c0b46a21");
const QString kUserB = QStringLiteral("0c64e2f8-a1d9-4b57-9e02-d7f3a8c51b60");

// The spool as the previous version wrote it: no owner anywhere.
const char* const kLegacySpool =
    R"({"events":[{"id":"6f1c2a9e-4b7d-4e3a-9f10-2c8d5e7a1b34","name":"read_started","timestamp":1790000000,"properties":{"kind":"region"}},{"id":"0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d","name":"app_launched","timestamp":1790000060,"properties":{}}],"crashes":[{"id":"5e4d3c2b-1a09-4f8e-9d7c-6b5a4f3e2d1c","kind":"fatal_error","signature":"ZetoReader.ReadingSession.advance+8","timestamp":1790000120,"frames":["ZetoReader.ReadingSession.advance+8"],"context":{"signal":"SIGTRAP"}}]})";

TelemetryPropertyMap kind(const QString& value) {
    return {{QStringLiteral("kind"), value}};
}

// Comparing whole header values works because the fixture token for a subject is the same text
// each time.
QString bearer(const QString& user) {
    return QStringLiteral("Bearer ") + makeFixtureAccessToken(user);
}

// Covers events only, in spool order; crash rows need a check of their own.
QList<std::optional<QString>> ownersOf(const TelemetryQueue& queue) {
    QList<std::optional<QString>> owners;
    for (const TelemetryEvent& event : queue.storage().events) owners << event.owner;
    return owners;
}

// Builds the row without an owner first and then copies it with one, the same two-step path that
// the tagging check compares on the wire. A nullopt owner gives an ownerless row.
TelemetryCrash fixtureCrash(TelemetryCrash::Kind crashKind, const QString& signature,
                            const QStringList& frames, const TelemetryPropertyMap& context,
                            const std::optional<QString>& owner) {
    const TelemetryCrash row(newTelemetryID(), crashKind, signature, telemetryNow(), frames,
                             sanitizeTelemetryProperties(context));
    return TelemetryCrash(row, owner);
}

// Called right after record() to learn the id of the new row, before anything else is appended. An
// empty spool gives an empty string.
QString lastEventID(const TelemetryQueue& queue) {
    const QList<TelemetryEvent> events = queue.storage().events;
    return events.isEmpty() ? QString() : events.last().id;
}

// Looks at the event ids of all uploads since the last reset, not at crash ids. It is also true
// when nothing was sent, so callers pair it with a check that an upload took place.
bool sentNone(const QString& id) {
    const QList<OwnerStub::Sent> sent = OwnerStub::sent();
    return std::none_of(sent.cbegin(), sent.cend(), [&](const OwnerStub::Sent& upload) {
        return upload.eventIDs.contains(id);
    });
}

void checkOwnerDerivation() {
    const SupabaseSession sessionOfB = makeFixtureSession(kUserB);
    check(QStringLiteral("the owner is the access token's JWT sub"),
          jwtSubject(makeFixtureAccessToken(kUserA)) == kUserA &&
              jwtSubject(sessionOfB.accessToken) == kUserB);
    // Four ways to have no owner: the claim is missing, the claim is empty, the text has no
    // segments, and the text has three segments but a middle one that is not base64.
    check(QStringLiteral(u"no sub, an empty sub, or a token that is not a JWT → no owner"),
          !jwtSubject(makeFixtureAccessToken(std::nullopt)) &&
              !jwtSubject(makeFixtureAccessToken(QString())) &&
              !jwtSubject(QStringLiteral("fixture")) &&
              !jwtSubject(QStringLiteral("eyJhbGciOiJIUzI1NiJ9.%%%not-base64%%%.c2VsZnRlc3Qt")));
}

// Shows that the tag is fixed at capture, stays with the row on disk and never enters a payload.
// The service has no uploader and the disclosure is not shown, so the rows stay in the spool to be
// looked at.
void runTaggingScenario(const QString& folder) {
    // The box is shared with the service's owner callback, so changing its value between two
    // records plays a sign-out.
    auto owner = std::make_shared<Box<std::optional<QString>>>(Box<std::optional<QString>>{kUserA});
    const QString spool = folder + QStringLiteral("/tagged.json");
    auto queue = std::make_shared<TelemetryQueue>(spool);
    const auto service =
        makeOwnershipService(queue, std::nullopt, false, [owner] { return owner->value; });
    service->record(QStringLiteral("read_started"), kind(QStringLiteral("region")));
    owner->value.reset();
    service->record(QStringLiteral("read_started"), kind(QStringLiteral("fullScreen")));
    // The first row keeps user A although the owner was cleared before the second was recorded.
    // Had the tag been looked up on reading, both would be empty.
    const QList<std::optional<QString>> expected{kUserA, std::nullopt};
    check(QStringLiteral("an event captured signed in is tagged with that user's sub; signed out, "
                         "with none"),
          ownersOf(*queue) == expected);
    // Writes are queued, so the file may lag behind memory. Waiting here lets the second queue,
    // which reads the same path, see both rows.
    queue->writes().sync();
    check(QStringLiteral(u"…and the tag is kept on disk, so it survives a relaunch"),
          ownersOf(TelemetryQueue(spool)) == expected);

    const TelemetryEvent event = makeFixtureEvent(kind(QStringLiteral("region")), kUserA);
    const QStringList keys = telemetryEventPayload(event).keys();
    // Compared as a set for an exact match: an extra key fails the check just as a missing one
    // does, and key order does not matter.
    check(QStringLiteral("the owner is not part of an event's wire form"),
          QSet<QString>(keys.cbegin(), keys.cend()) ==
              QSet<QString>{QStringLiteral("eventId"), QStringLiteral("name"),
                            QStringLiteral("occurredAt"), QStringLiteral("props")});
    const TelemetryCrash untagged =
        fixtureCrash(TelemetryCrash::Kind::crash, QStringLiteral("ZetoReader+0x10"),
                     {QStringLiteral("ZetoReader+0x10")},
                     {{QStringLiteral("signal"), QStringLiteral("SIGSEGV")}}, std::nullopt);
    // The copy shares its id, time and frames with the untagged row, so the two payloads can be
    // compared whole and any difference would come from the owner.
    const TelemetryCrash tagged(untagged, kUserA);
    const QJsonObject taggedForm = telemetryCrashPayload(tagged);
    check(QStringLiteral(u"…nor of a crash report's, and tagging a report changes nothing that is "
                         u"sent"),
          tagged.owner == kUserA && !taggedForm.contains(QStringLiteral("owner")) &&
              taggedForm == telemetryCrashPayload(untagged));
    // Both rows belong to user A, so a leak from either list would put the owner key or the id
    // into the text searched below.
    const TelemetryBatch batch{newTelemetryID(),
                               QStringLiteral("1.3.2"),
                               QStringLiteral("Ubuntu 24.04"),
                               {event},
                               {tagged}};
    const QString body = QString::fromUtf8(
        QJsonDocument(buildTelemetryPayload(batch)).toJson(QJsonDocument::Compact));
    // An empty body would pass both searches without proving anything, hence the first condition.
    check(QStringLiteral(u"…so no request body carries an owner or a sub"),
          !body.isEmpty() && !body.contains(QStringLiteral("owner")) && !body.contains(kUserA));
}

// Follows one spool through three states: disclosure not yet shown, signed out, and signed in as
// another user. The token script comes before the service because the uploader's provider points
// to it, and locals are destroyed in reverse order.
void runDisclosureAndSwitchScenario(const QString& folder) {
    OwnerStub::reset();
    TokenScript tokens;
    tokens.setToken(makeFixtureAccessToken(kUserA));
    auto owner = std::make_shared<Box<std::optional<QString>>>(Box<std::optional<QString>>{kUserA});
    const QString spool = folder + QStringLiteral("/scenario.json");
    auto queue = std::make_shared<TelemetryQueue>(spool);
    const auto service = makeOwnershipService(queue, makeOwnerStubUploader(tokens.provider()),
                                              false, [owner] { return owner->value; });
    service->record(QStringLiteral("read_started"), kind(QStringLiteral("region")));
    service->record(QStringLiteral("read_completed"), kind(QStringLiteral("region")));
    const TelemetryCrash crash =
        fixtureCrash(TelemetryCrash::Kind::crash, QStringLiteral("ZetoReader+0x20"),
                     {QStringLiteral("ZetoReader+0x20")}, {}, kUserA);
    // The crash goes straight into the spool, already tagged, which makes three rows for A: two
    // events and one crash.
    queue->mutate([&](TelemetrySpool& s) { s.appendCrashes({crash}); });
    // Gathered while the spool holds A's rows alone. Taken any later, the set would include the
    // ownerless event, which is meant to be sent.
    QSet<QString> idsOfA{crash.id};
    for (const TelemetryEvent& event : queue->storage().events) idsOfA.insert(event.id);

    service->flush();
    // Something that should not happen gives no condition to wait for, so the run loop turns for a
    // while to give a wrong upload time to show up.
    settle(300);
    check(QStringLiteral("before the disclosure nothing is uploaded and no token is even fetched"),
          OwnerStub::sent().isEmpty() && tokens.count() == 0 && queue->rowCount() == 3);

    // Token and owner are separate inputs here: the token decides what an upload may carry, the
    // owner decides how new rows are tagged. Both must change together to play one account change.
    tokens.setToken(std::nullopt);
    owner->value.reset();
    service->record(QStringLiteral("read_started"), kind(QStringLiteral("fullScreen")));
    const QString ownerless = lastEventID(*queue);
    // No flush() is called in this step; the wait below relies on showing the disclosure to start
    // one.
    service->markDisclosureShown();
    // The provider counts an attempt even when it throws for want of a token, so this proves that
    // a flush really ran before its lack of effect is checked.
    waitUntil([&] { return tokens.count() >= 1; });
    settle(300);
    // The three rows of A and the new ownerless one make four.
    check(QStringLiteral("signed out, a flush sends nothing and deletes nothing"),
          OwnerStub::sent().isEmpty() && queue->rowCount() == 4);

    tokens.setToken(makeFixtureAccessToken(kUserB));
    owner->value = kUserB;
    service->record(QStringLiteral("read_started"), kind(QStringLiteral("document")));
    const QString ofB = lastEventID(*queue);
    service->flush();
    // An empty spool covers both outcomes at once. Of the five rows, the ownerless event and B's
    // own are uploaded, while A's two events and crash are deleted without being sent.
    waitUntil([&] { return queue->rowCount() == 0; });
    const QList<OwnerStub::Sent> sent = OwnerStub::sent();
    check(QStringLiteral("B's flush sends one batch, with B's token"),
          sent.size() == 1 && sent.first().authorization == bearer(kUserB));
    check(QStringLiteral(u"…carrying the ownerless event and B's own, oldest first"),
          !sent.isEmpty() && sent.first().eventIDs == QStringList{ownerless, ofB} &&
              sent.first().crashIDs.isEmpty());
    // Event and crash ids are joined, so A's crash report is covered as well. With no uploads this
    // would hold trivially, but the check on a single batch above rules that out.
    check(QStringLiteral("A's events and crash report are never sent with B's token"),
          std::none_of(sent.cbegin(), sent.cend(), [&](const OwnerStub::Sent& upload) {
              const QStringList ids = upload.eventIDs + upload.crashIDs;
              return std::any_of(ids.cbegin(), ids.cend(),
                                 [&](const QString& id) { return idsOfA.contains(id); });
          }));
    // The file is removed by a queued write, so its absence can be tested only once the writes are
    // done.
    queue->writes().sync();
    check(QStringLiteral(u"…and are deleted rather than held forever, on disk too"),
          queue->rowCount() == 0 && !QFileInfo::exists(spool));
}

// Uses a token that is not a JWT, so the uploader cannot tell whose it is. Rows without an owner
// may go with it, but a tagged row is neither sent nor deleted, since nothing shows that it
// belongs to somebody else.
void runOpaqueTokenScenario(const QString& folder) {
    OwnerStub::reset();
    auto queue = std::make_shared<TelemetryQueue>(folder + QStringLiteral("/opaque.json"));
    const TelemetryEvent ofA = makeFixtureEvent({}, kUserA);
    const TelemetryEvent ownerless = makeFixtureEvent();
    queue->mutate([&](TelemetrySpool& s) { s.appendEvents({ofA, ownerless}); });
    const auto service = makeOwnershipService(
        queue, makeOwnerStubUploader([] { return QStringLiteral("plain-cookie"); }), true,
        [] { return std::optional<QString>(); });
    service->flush();
    // The spool starts with two rows, so one left means that the ownerless row has gone. The pause
    // after it gives a wrongful deletion of A's row time to show.
    waitUntil([&] { return queue->rowCount() == 1; });
    settle(100);
    QList<QStringList> uploaded;
    for (const OwnerStub::Sent& upload : OwnerStub::sent()) uploaded << upload.eventIDs;
    const QList<TelemetryEvent> left = queue->storage().events;
    // The nested list demands one upload holding one id, so a second batch or an extra row would
    // fail.
    check(QStringLiteral("a token with no readable sub sends only ownerless rows and keeps A's"),
          uploaded == QList<QStringList>{{ownerless.id}} && left.size() == 1 &&
              left.first().id == ofA.id);
}

// Runs the real session and account code instead of a scripted owner, so signing in or out changes
// the tag and the token together. First A comes back and gets the held row sent, then B comes
// first and A's row is dropped.
void runSignOutScenario(const QString& folder) {
    OwnerStub::reset();
    OwnershipAccountRig rig =
        makeOwnershipAccountRig(folder + QStringLiteral("/signout.json"), kUserA, false);
    TelemetryService& service = *rig.telemetry;
    check(QStringLiteral("the signed-in sub is known from launch, loaded with the stored session"),
          rig.subject() == kUserA);
    service.record(QStringLiteral("read_started"), kind(QStringLiteral("region")));
    const QString r1 = lastEventID(*rig.queue);
    rig.signOut();
    // signOut() blocks until the work is done, so the subject is tested without waiting.
    check(QStringLiteral("signing out clears the sub at once"), !rig.subject());
    service.record(QStringLiteral("read_started"), kind(QStringLiteral("fullScreen")));
    const QString r2 = lastEventID(*rig.queue);
    service.flush();
    settle(300);
    check(QStringLiteral("after sign-out nothing is sent, and A's row is kept with A's tag"),
          OwnerStub::sent().isEmpty() &&
              ownersOf(*rig.queue) == QList<std::optional<QString>>{kUserA, std::nullopt});
    rig.signIn(kUserA);
    service.flush();
    waitUntil([&] { return rig.queue->rowCount() == 0; });
    // A snapshot, not a live view, which is why it is fetched again after B's flush.
    QList<OwnerStub::Sent> sent = OwnerStub::sent();
    // One batch carries r1, tagged with A, and r2, which has no owner, in the order they were
    // recorded.
    check(QStringLiteral("when A signs back in, A's held row goes up with A's token, with the "
                         "ownerless one"),
          sent.size() == 1 && sent.first().authorization == bearer(kUserA) &&
              sent.first().eventIDs == QStringList{r1, r2});
    // Recorded while A is still signed in, so r3 is tagged with A and is the row that B's flush
    // must drop.
    service.record(QStringLiteral("read_started"), kind(QStringLiteral("region")));
    const QString r3 = lastEventID(*rig.queue);
    rig.signOut();
    rig.signIn(kUserB);
    service.record(QStringLiteral("read_started"), kind(QStringLiteral("document")));
    const QString r4 = lastEventID(*rig.queue);
    service.flush();
    waitUntil([&] { return rig.queue->rowCount() == 0; });
    sent = OwnerStub::sent();
    // The stub is not reset between the two halves, so A's batch is still at index 0 and B's is at
    // index 1. The size is tested first, which keeps the index from running past the end.
    check(QStringLiteral("if B signs in first, B's flush carries only B's row, with B's token"),
          sent.size() == 2 && sent[1].authorization == bearer(kUserB) &&
              sent[1].eventIDs == QStringList{r4});
    // An empty spool alone does not tell deletion from upload, so the id is also looked for in all
    // that was sent.
    check(QStringLiteral(u"…and A's held row is deleted, never sent as B's"),
          rig.queue->rowCount() == 0 && sentNone(r3));
}

// The stored session is already past its expiry, so the flush has to refresh it before it can
// upload, and the one scripted answer refuses that refresh. Any further auth request would get the
// default 204 and raise the count above one.
void runRevocationScenario(const QString& folder) {
    OwnerStub::reset({{400, R"({"code":400,"error_code":"refresh_token_not_found","msg":"Invalid )"
                            R"(Refresh Token: Refresh Token Not Found"})"}});
    OwnershipAccountRig rig =
        makeOwnershipAccountRig(folder + QStringLiteral("/revoked.json"), kUserA, true);
    TelemetryService& service = *rig.telemetry;
    service.record(QStringLiteral("read_started"), kind(QStringLiteral("region")));
    const QString r1 = lastEventID(*rig.queue);
    service.flush();
    // The subject clearing is the visible sign that the refusal has been handled. The pause after
    // it leaves time for a stray upload or a second refresh to appear.
    waitUntil([&] { return !rig.subject(); });
    settle(300);
    check(QStringLiteral("a revoked refresh token ends A's session, and nothing is uploaded"),
          OwnerStub::sent().isEmpty() && OwnerStub::authRequestCount() == 1 && !rig.subject());
    service.record(QStringLiteral("read_started"), kind(QStringLiteral("fullScreen")));
    const QString r2 = lastEventID(*rig.queue);
    // Ending the session neither deletes nor retags the held row: r1 still names A, and r2 was
    // captured with no subject.
    check(QStringLiteral("A reads on, signed out: A's row keeps its tag, the new one has none"),
          ownersOf(*rig.queue) == QList<std::optional<QString>>{kUserA, std::nullopt});
    // B's session has an hour to go, unlike the one this scenario started with.
    rig.signIn(kUserB);
    service.flush();
    waitUntil([&] { return rig.queue->rowCount() == 0; });
    const QList<OwnerStub::Sent> sent = OwnerStub::sent();
    check(QStringLiteral("B's first flush carries only the ownerless row, with B's token"),
          sent.size() == 1 && sent.first().authorization == bearer(kUserB) &&
              sent.first().eventIDs == QStringList{r2});
    // Unlike r2, r1 was captured under A's tag, so it is removed and must be absent from all
    // uploads.
    check(QStringLiteral(u"…and A's row from before the revocation is deleted, never sent as B's"),
          rig.queue->rowCount() == 0 && sentNone(r1));
}

// Loads the old format through the normal queue and then uploads it. Rows without an owner field
// must read as ownerless and go with the next account, not be lost or refused.
void runLegacySpoolScenario(const QString& folder) {
    const QString spool = folder + QStringLiteral("/legacy.json");
    {
        // The inner scope closes the file, and so flushes it, before the queue opens the same
        // path.
        QFile file(spool);
        if (file.open(QIODevice::WriteOnly))
            file.write(kLegacySpool);
    }
    auto queue = std::make_shared<TelemetryQueue>(spool);
    const TelemetrySpool loaded = queue->storage();
    // The ids from the spool text above, in file order; the upload check at the end reuses these
    // lists, so order has to survive loading and sending.
    const QStringList eventIDs{QStringLiteral("6f1c2a9e-4b7d-4e3a-9f10-2c8d5e7a1b34"),
                               QStringLiteral("0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d")};
    const QStringList crashIDs{QStringLiteral("5e4d3c2b-1a09-4f8e-9d7c-6b5a4f3e2d1c")};
    QStringList loadedEvents;
    for (const TelemetryEvent& event : loaded.events) loadedEvents << event.id;
    QStringList loadedCrashes;
    for (const TelemetryCrash& crash : loaded.crashes) loadedCrashes << crash.id;
    check(
        QStringLiteral("a spool file written by 1.3.1 still loads, events and crash report alike"),
        loadedEvents == eventIDs && loadedCrashes == crashIDs);
    // Both tests would pass on empty lists, but the id check before them has already required two
    // events and one crash.
    check(QStringLiteral(u"…with every row ownerless, as if captured signed out"),
          std::none_of(loaded.events.cbegin(), loaded.events.cend(),
                       [](const TelemetryEvent& e) { return e.owner.has_value(); }) &&
              std::none_of(loaded.crashes.cbegin(), loaded.crashes.cend(),
                           [](const TelemetryCrash& c) { return c.owner.has_value(); }));
    // The emptiness tests come first because first() on an empty list is undefined, and a failed
    // load should give a failed check instead of a crash.
    check(QStringLiteral(u"…and nothing else about the rows changed"),
          !loaded.events.isEmpty() && !loaded.crashes.isEmpty() &&
              loaded.events.first().properties == kind(QStringLiteral("region")) &&
              loaded.events.first().timestamp == 1790000000 &&
              loaded.crashes.first().kind == TelemetryCrash::Kind::fatalError &&
              loaded.crashes.first().context ==
                  TelemetryPropertyMap{{QStringLiteral("signal"), QStringLiteral("SIGTRAP")}});

    OwnerStub::reset();
    const QString tokenB = makeFixtureAccessToken(kUserB);
    const auto service =
        makeOwnershipService(queue, makeOwnerStubUploader([tokenB] { return tokenB; }), true,
                             [] { return std::optional<QString>(kUserB); });
    service->flush();
    waitUntil([&] { return queue->rowCount() == 0; });
    const QList<OwnerStub::Sent> sent = OwnerStub::sent();
    // Both events and the crash report travel in a single batch with B's token, though none of
    // them names an owner.
    check(QStringLiteral("1.3.1's held rows go up with whoever signs in next"),
          sent.size() == 1 && sent.first().authorization == bearer(kUserB) &&
              sent.first().eventIDs == eventIDs && sent.first().crashIDs == crashIDs);
}

// Without an uploader no row can leave by being sent, so an empty spool can only come from the
// opt-out itself. One event and one crash make sure that both lists are cleared.
void runOptOutScenario(const QString& folder) {
    const QString spool = folder + QStringLiteral("/optout.json");
    auto queue = std::make_shared<TelemetryQueue>(spool);
    auto enabled = std::make_shared<Box<bool>>(Box<bool>{true});
    const auto service = makeOwnershipService(
        queue, std::nullopt, true, [] { return std::optional<QString>(kUserA); },
        [enabled] { return enabled->value; });
    service->record(QStringLiteral("read_started"), kind(QStringLiteral("region")));
    const TelemetryCrash crash =
        fixtureCrash(TelemetryCrash::Kind::hang, QStringLiteral("ZetoReader+0x30"), {}, {}, kUserA);
    queue->mutate([&](TelemetrySpool& s) { s.appendCrashes({crash}); });
    // The box changes before applyEnabledSetting() because the service learns the setting through
    // its callback; in the other order it would still be told that telemetry is on.
    enabled->value = false;
    service->applyEnabledSetting();
    // The file goes by way of the write queue, so wait for that before testing the disk.
    queue->writes().sync();
    check(QStringLiteral("opting out deletes tagged rows like any other, file and all"),
          queue->rowCount() == 0 && !QFileInfo::exists(spool));
}

}  // namespace

// The scenarios share one scratch folder but use a spool name each, so no rows pass between them.
// Those with an uploader reset the stub themselves and can be reordered. The folder is removed
// last, once no scenario's queue needs its file.
void runTelemetryOwnershipSection() {
    printLine(QStringLiteral(u"\n• Telemetry ownership (1.3.2)"));
    const QString folder = makeScratchFolder(QStringLiteral("zetoreader-owner-"));
    checkOwnerDerivation();
    runTaggingScenario(folder);
    runDisclosureAndSwitchScenario(folder);
    runOpaqueTokenScenario(folder);
    runSignOutScenario(folder);
    runRevocationScenario(folder);
    runLegacySpoolScenario(folder);
    runOptOutScenario(folder);
    removeFixtureFile(folder);
}

}  // namespace zeto::RuzSelfTest
