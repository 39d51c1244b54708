/*
 * Exports two spoken pieces to an MP3 and follows the export through its signals. The fixture can
 * hold the second piece's synthesizer with atomic flags, which gives the tests a fixed moment at
 * which an export is certainly running. They use it to try a second start and a cancel in the
 * middle, and they check that one object can export again after a failure or a cancel. An export
 * ends with `finished`, with `failed`, or, when cancelled, with neither.
 */
#include "audiobooks/HeardAudioExport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>

#include "audiobooks/AudioFixtures.h"
#include "audiobooks/ScriptedVoice.h"
#include "platform/paths/AppPaths.h"
#include "support/TestEnvironment.h"

namespace zeto {
namespace {

using test::waitUntil;

// Two on-device pieces spoken by scripted synthesisers into a folder of the test's; the second
// piece's synthesiser waits for the test when `holdSecond` is set.
class HeardAudioExportFlow : public test::ScriptedVoice {
protected:
    void SetUp() override {
        ScriptedVoice::SetUp();
        ASSERT_TRUE(folder.isValid());
        destination = folder.filePath(QStringLiteral("heard.mp3"));
        // Only the second synthesizer, index 1, is held, and only when `holdSecond` was set before
        // the export began. `secondBegun` tells the test that the wait has started; `released`
        // ends it.
        onSynthesizer = [this](int index) {
            if (index != 1 || !holdSecond.load())
                return;
            secondBegun.store(true);
            while (!released.load()) QThread::msleep(1);
        };
        QObject::connect(&heard, &HeardAudioExport::progress,
                         [this](int percent) { progress.append(percent); });
        QObject::connect(&heard, &HeardAudioExport::finished,
                         [this](const QList<TTSEngineKind>& kinds, const QString& file) {
                             finished.append({kinds, file});
                         });
        QObject::connect(&heard, &HeardAudioExport::failed,
                         [this](const QString& message) { failures.append(message); });
    }
    void TearDown() override {
        // Must come first: if a test ended early with the synthesizer still held, the export could
        // not finish and the wait below would run out.
        released.store(true);
        // The export has to end before the leftovers are checked and before the members that its
        // callbacks use are destroyed.
        waitUntil([&] { return !heard.isRunning(); }, 10000);
        EXPECT_EQ(test::leftoverAudioFiles(paths::temporaryFolder()), QStringList());
        ScriptedVoice::TearDown();
    }

    static QList<SpokenAudioLog::Piece> pieces() {
        QList<SpokenAudioLog::Piece> spoken;
        for (const QString& text : {QStringLiteral("One."), QStringLiteral("Two.")}) {
            SpeechRun run;
            run.text = text;
            run.script = TextScript::latin;
            spoken.append(SpokenAudioLog::OnDevicePiece{{run}, 0.5f});
        }
        return spoken;
    }
    // Both pieces are on-device, but the kinds also name a cloud engine. `finished` must hand back
    // this list as it was given, not one worked out from the pieces.
    const QList<TTSEngineKind> kinds{TTSEngineKind::onDevice, TTSEngineKind::cloudMedium};

    QTemporaryDir folder;
    QString destination;
    HeardAudioExport heard;
    // These flags are atomic because the synthesizer's callback may wait on another thread than
    // the one running the test.
    std::atomic<bool> holdSecond{false};
    std::atomic<bool> secondBegun{false};
    std::atomic<bool> released{false};
    QList<int> progress;
    QList<std::pair<QList<TTSEngineKind>, QString>> finished;
    QStringList failures;
};

TEST_F(HeardAudioExportFlow, TheFileIsWrittenWithItsProgressThenTheExportIsTold) {
    holdSecond.store(true);
    ASSERT_TRUE(heard.start(pieces(), kinds, destination));
    EXPECT_TRUE(heard.isRunning());
    ASSERT_TRUE(waitUntil([&] { return secondBegun.load(); }, 10000));
    // The first export cannot have ended here, since its second piece is still held. The refused
    // start must neither disturb it nor write `other.mp3`.
    EXPECT_FALSE(heard.start(pieces(), kinds, folder.filePath(QStringLiteral("other.mp3"))))
        << "a second export while one runs";

    released.store(true);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 30000));
    // The running state must already be over once `finished` has been told, so that a listener can
    // start the next export.
    EXPECT_FALSE(heard.isRunning());
    EXPECT_TRUE(failures.isEmpty());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first, kinds);
    EXPECT_EQ(finished.first().second, destination);
    EXPECT_GT(QFileInfo(destination).size(), 1000);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("other.mp3"))));
    ASSERT_FALSE(progress.isEmpty());
    // Sorted with no equal neighbours means strictly rising: 10, 20, 100 passes, 10, 10, 100 does
    // not.
    EXPECT_TRUE(std::is_sorted(progress.cbegin(), progress.cend()));
    EXPECT_EQ(std::adjacent_find(progress.cbegin(), progress.cend()), progress.cend())
        << "one report per whole percent";
    EXPECT_EQ(progress.last(), 100);
}

TEST_F(HeardAudioExportFlow, AFileThatCannotBeWrittenIsToldAndTheNextExportMayStart) {
    // A file where the destination's folder should be.
    QFile blocker(folder.filePath(QStringLiteral("Music")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = folder.filePath(QStringLiteral("Music/heard.mp3"));
    // The start still succeeds: a destination that cannot be written is told later, through
    // `failed`.
    ASSERT_TRUE(heard.start(pieces(), kinds, blocked));
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }, 30000));
    EXPECT_FALSE(failures.first().isEmpty());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(heard.isRunning());
    EXPECT_FALSE(QFileInfo::exists(blocked));

    // Uses the same object, so the failure must have left it ready for another start.
    ASSERT_TRUE(heard.start(pieces(), kinds, destination));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30000));
    EXPECT_EQ(failures.size(), 1);
}

TEST_F(HeardAudioExportFlow, TheQuitsCancelTakesThePartialFileAwayAndNothingIsTold) {
    holdSecond.store(true);
    ASSERT_TRUE(heard.start(pieces(), kinds, destination));
    // The first piece is in; the second is being voiced.
    ASSERT_TRUE(waitUntil([&] { return secondBegun.load(); }, 10000));
    // Cancelled while the synthesizer is still held, so when it is released it returns to an
    // export that is already cancelled.
    heard.cancel();
    const qsizetype reportsAtTheCancel = progress.size();
    released.store(true);
    ASSERT_TRUE(waitUntil([&] { return !heard.isRunning(); }, 10000));
    // Delivers signals that may still be queued, so that a late report would be caught by the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(progress.size(), reportsAtTheCancel) << "no progress after the cancel";
    EXPECT_FALSE(QFileInfo::exists(destination));

    // The next export is a new one: the old cancel does not stop it.
    holdSecond.store(false);
    ASSERT_TRUE(heard.start(pieces(), kinds, destination));
    ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 30000));
    EXPECT_TRUE(QFileInfo::exists(destination));
}

}  // namespace
}  // namespace zeto
