/*
 * Checks that a reopened document resumes where reading stopped, and that a speed change made
 * during a pause takes effect on resume. A fingerprint is taken from a document's section list,
 * and the one stored in a library row decides between resuming and restarting. The main function
 * compares variants of one small book, tests the resume rules on handmade rows, then passes the
 * first variant on to the store and session checks. The speed checks come last and drive a reading
 * session over a fake engine whose flags they set by hand.
 */
#include <QJsonDocument>
#include <QJsonObject>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/ReadingSessionRig.h"
#include "diagnostics/RuzDocumentSessionRig.h"
#include "diagnostics/RuzSelfTest.h"
#include "library/LibraryStore.h"

namespace zeto::RuzSelfTest {

namespace {

// Only the fingerprint, section and offset matter to the resume rules; the other fields are
// fillers. An empty offset describes a row with no position inside its section.
LibraryEntry fixtureRow(const DocumentFingerprint& fingerprint, qint64 section,
                        std::optional<qint64> offset) {
    LibraryEntry row;
    row.id = QUuid::createUuid();
    row.title = QStringLiteral("Book");
    row.path = QStringLiteral("/tmp/zetoreader-nonexistent.pdf");
    row.fingerprint = fingerprint;
    row.sectionIndex = section;
    row.characterOffset = offset;
    row.lastOpened = QDateTime::currentDateTimeUtc();
    return row;
}

}  // namespace

// The session is moved out of the rig, while the engine is shared with it. The caller can
// therefore set flags and read counters on the very engine the session talks to.
std::pair<std::unique_ptr<ReadingSession>, std::shared_ptr<FakeTTS>> makeFakeEngineSession() {
    DocumentSessionRig rig = makeDocumentSessionRig();
    // The rig installs recorders for document progress; clearing both leaves a session that
    // reports to no one.
    rig.session->onDocumentProgress = nullptr;
    rig.session->onDocumentFinished = nullptr;
    return {std::move(rig.session), rig.engine};
}

// Each block builds its own session, so a re-speak left pending in one cannot affect the next.
void runPausedSpeedChecks() {
    const QString text = QStringLiteral("First sentence. Second sentence.");
    {
        auto [session, engine] = makeFakeEngineSession();
        session->readText(text, {}, std::nullopt);
        engine->speaking = true;
        engine->paused = true;
        // Taken after readText, so the speak call of the read itself is not counted and the checks
        // see only what follows.
        const int noted = engine->speakCount;
        session->applyRateChange();
        check(QStringLiteral("speed change while paused speaks nothing"),
              engine->speakCount == noted);
        // Resuming the held speech would continue at the old speed. The rate change must therefore
        // turn the next resume into a fresh speak call: speakCount goes up by one and resumeCount
        // stays 0.
        session->togglePause();
        check(QStringLiteral(u"…and Resume re-speaks at the new speed instead of resuming"),
              engine->speakCount == noted + 1 && engine->resumeCount == 0);
    }
    {
        auto [session, engine] = makeFakeEngineSession();
        session->readText(text, {}, std::nullopt);
        engine->speaking = true;
        const int noted = engine->speakCount;
        session->applyRateChange();
        check(QStringLiteral("speed change while playing re-speaks at once"),
              engine->speakCount == noted + 1);
    }
    {
        auto [session, engine] = makeFakeEngineSession();
        session->readText(text, {}, std::nullopt);
        engine->speaking = true;
        engine->paused = true;
        // Leaves a re-speak pending, then abandons it through stop and a new read. The later
        // resume must be an ordinary one: no extra speak call and one resume. If the pending mark
        // survived, the new text would be spoken again instead.
        session->applyRateChange();
        session->stop();
        session->readText(QStringLiteral("A new read."), {}, std::nullopt);
        engine->speaking = true;
        engine->paused = true;
        const int noted = engine->speakCount;
        session->togglePause();
        check(QStringLiteral("stop and a new read clear the pending re-speak"),
              engine->speakCount == noted && engine->resumeCount == 1);
    }
}

void runDocumentLibrarySection() {
    printLine(QStringLiteral(u"\n• Document library (#20)"));
    const QStringList sections{QStringLiteral("alpha alpha"), QStringLiteral("beta beta"),
                               QStringLiteral("gamma gamma")};
    const ImportedDocument d1(QStringLiteral("Book"), sections);
    const ImportedDocument d2(QStringLiteral("Other name"), sections);
    // Differs from d1 only in the case of one word, so the hash has to be case-sensitive.
    const ImportedDocument d3(QStringLiteral("Book"),
                              {QStringLiteral("alpha alpha"), QStringLiteral("beta BETA"),
                               QStringLiteral("gamma gamma")});
    // Joins the first two sections with a space. The words and their order stay the same, but
    // there are 2 sections instead of 3, so a stored section index would point at other text.
    const ImportedDocument d4(QStringLiteral("Book"), {QStringLiteral("alpha alpha beta beta"),
                                                       QStringLiteral("gamma gamma")});
    const DocumentFingerprint fp1 = DocumentFingerprint::of(d1.sections());

    // Goes through real JSON bytes, not just the object, so the check covers what parsing gives
    // back.
    const QByteArray json = QJsonDocument(fp1.toJson()).toJson(QJsonDocument::Compact);
    const auto decoded = DocumentFingerprint::fromJson(QJsonDocument::fromJson(json).object());
    check(
        QStringLiteral("fingerprint round-trips through JSON"),
        decoded && decoded->sectionCount == fp1.sectionCount && decoded->textHash == fp1.textHash);
    check(QStringLiteral("fingerprint counts the sections it was taken from"),
          fp1.sectionCount == 3);
    check(QStringLiteral("a renamed file is still the same read"),
          DocumentFingerprint::of(d2.sections()) == fp1);
    check(QStringLiteral("edited text changes the fingerprint"),
          DocumentFingerprint::of(d3.sections()) != fp1);
    check(QStringLiteral("a re-split into different sections changes the fingerprint"),
          DocumentFingerprint::of(d4.sections()) != fp1);

    // Claims 9 sections where the book has 3, so it cannot match whatever the hash is.
    const DocumentFingerprint changed{9, QStringLiteral("deadbeef")};
    using Resume = LibraryStore::ResumePoint;
    const Resume none = LibraryStore::resumePoint(std::nullopt, d1.sections());
    check(QStringLiteral(u"no entry → the beginning"), none == Resume{0, 0, false});
    check(QStringLiteral("matching fingerprint resumes where it stopped"),
          LibraryStore::resumePoint(fixtureRow(fp1, 1, 5), d1.sections()) == Resume{1, 5, false});
    // Index 500 becomes 2, the last of three sections. The offset 5 would fit inside "gamma
    // gamma", yet it is reset to 0, because it belonged to a section that is not there.
    const Resume past = LibraryStore::resumePoint(fixtureRow(fp1, 500, 5), d1.sections());
    check(QStringLiteral("a stored index past the end clamps to the last section"),
          past.sectionIndex == 2);
    check(QStringLiteral("clamping drops the offset with it"), past.characterOffset == 0);
    {
        // Gives the same index straight to the session, without resumePoint, so both places must
        // agree on the clamping rule.
        DocumentSessionRig rig = makeDocumentSessionRig();
        rig.session->readDocument(d1.title(), d1.sections(), 500, 0, true);
        check(QStringLiteral("DocumentPlayback clamps the same start index"),
              rig.session->document() && rig.session->document()->index == 2);
    }
    // "alpha alpha" has 11 characters, so 9999 becomes 10: the last character, not the end of the
    // text.
    check(QStringLiteral("a stored offset past the end of its section is clamped"),
          LibraryStore::resumePoint(fixtureRow(fp1, 0, 9999), d1.sections()).characterOffset == 10);
    // On a mismatch the stored section and offset are both dropped, not clamped: section 7 would
    // otherwise become 2.
    const Resume restarted = LibraryStore::resumePoint(fixtureRow(changed, 7, 40), d1.sections());
    check(QStringLiteral("a changed document restarts at 0"),
          restarted.sectionIndex == 0 && restarted.characterOffset == 0);
    check(QStringLiteral(u"…and reports the restart so the user is told"), restarted.restarted);
    // Section 0 with no offset means there was no progress to lose, so the restart flag stays
    // false even though the fingerprint differs.
    check(
        QStringLiteral("a changed document nobody had got into stays quiet"),
        !LibraryStore::resumePoint(fixtureRow(changed, 0, std::nullopt), d1.sections()).restarted);

    runLibraryStoreChecks(d1);
    runDocumentResumeSection(d1);
    runPausedSpeedChecks();
}

}  // namespace zeto::RuzSelfTest
