/*
 * These tests convert whole books with the speech done in separate worker processes and compare
 * the outcome with speech in this process. convert() sets the worker program and count, renders
 * the sections to an MP3 and returns its bytes; conversionError() does the same for conversions
 * that must fail. The fixture passes the workers' voice through an environment variable, which
 * they inherit when started, so a test has to set it before converting. After each test, TearDown
 * checks that no temporary audio and no worker process is left. The last test talks to the worker
 * program directly, without a conversion.
 */
#include "audiobooks/AudiobookRendering.h"

#include "audiobooks/AudioFixtures.h"
#include "audiobooks/MP3StreamWriter.h"
#include "audiobooks/SectionSpeakers.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/TextTones.h"
#include "foundation/Subprocess.h"
#include "platform/paths/AppPaths.h"
#include "speech/CancellationError.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

namespace zeto {
namespace {

using SpeechAudioRenderer::RenderError;

const QString workerProgram =
    QStringLiteral(ZETO_BINARY_DIR "/tests/audiobooks/zeto_test_speech_worker");

// The speech workers this process has running now.
QList<qint64> runningWorkers() {
    // Linux lists a child under the thread that started it, so the children of each thread of this
    // process are gathered, not just the main thread's. A child counts as a worker when its
    // executable has the worker program's file name.
    QList<qint64> found;
    const QString self = QStringLiteral("/proc/%1/task").arg(::getpid());
    for (const QString& task : QDir(self).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(self + QLatin1Char('/') + task + QStringLiteral("/children"));
        // A thread may end between the listing and this open; it is then skipped.
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            const QString exe =
                QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(QString::fromLatin1(pid)));
            // The kernel ends the list with a space, so the split yields an empty last item, which
            // is dropped here.
            if (!pid.trimmed().isEmpty() &&
                QFileInfo(exe).fileName() == QFileInfo(workerProgram).fileName())
                found.append(pid.trimmed().toLongLong());
        }
    }
    return found;
}

// A conversion's sections, each of a few sentences of its own.
QStringList numberedSections(int count) {
    // The number appears twice in each section so that no two sections share the same text, and a
    // swapped or repeated one changes the book.
    QStringList sections;
    for (int i = 0; i < count; ++i)
        sections.append(QStringLiteral("Section %1 begins here. It has a second sentence. "
                                       "And a third one, number %1.")
                            .arg(i + 1));
    return sections;
}

// Saves and restores both shared settings, the speech environment and the worker setup, because
// each test changes at least one of them.
class SpeechWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QFileInfo(workerProgram).isExecutable()) << qPrintable(workerProgram);
        ASSERT_TRUE(folder.isValid());
        savedSpeech = SpeechAudioRenderer::environment();
        savedWorkers = SectionSpeech::workers();
        // A factory installed in this process does not reach another one, so the workers' voice is
        // chosen by this variable. Tests that need another voice overwrite it.
        qputenv("ZETO_TEST_WORKER_VOICE", "text-tones");
    }
    void TearDown() override {
        SpeechAudioRenderer::environment() = savedSpeech;
        SectionSpeech::workers() = savedWorkers;
        qunsetenv("ZETO_TEST_WORKER_VOICE");
        // Checked here so that it holds after failed and cancelled conversions as well as after
        // successful ones.
        EXPECT_EQ(test::leftoverAudioFiles(paths::temporaryFolder()), QStringList());
        EXPECT_EQ(runningWorkers(), QList<qint64>());
    }

    // The book and its chapters, spoken by `workers` workers (0: in this process).
    QByteArray convert(const QStringList& sections, int workers,
                       QList<AudiobookChapter>* chapters = nullptr,
                       const AudioProgress& progress = {}, const CancelFlag& cancel = {}) {
        // Set anew for each conversion, so one test can compare several worker counts. The book
        // number gives each conversion its own file.
        SectionSpeech::workers() = {workerProgram, workers};
        const QString book = folder.filePath(QStringLiteral("Book-%1.mp3").arg(++books));
        const QList<AudiobookChapter> made = renderAudiobook(
            sections, std::nullopt, AppSettings::defaults(), nullptr, book, progress, cancel);
        if (chapters)
            *chapters = made;
        return test::readFile(book);
    }

    // Runs a 12-section conversion that must throw Error and returns what was caught. Another type
    // of exception passes through and fails the test. If nothing is thrown, the logic_error ends
    // the test, as there is no Error to return.
    template <typename Error>
    Error conversionError(int workers, const AudioProgress& progress,
                          const CancelFlag& cancel = {}) {
        try {
            convert(numberedSections(12), workers, nullptr, progress, cancel);
        } catch (const Error& error) {
            return error;
        }
        ADD_FAILURE() << "the conversion did not fail as expected";
        throw std::logic_error("no error");
    }

    QTemporaryDir folder;
    int books = 0;
    SpeechAudioRenderer::Environment savedSpeech;
    SectionSpeech::Workers savedWorkers;
};

TEST_F(SpeechWorkers, TheBookIsTheSameSpokenHereOrByAnyNumberOfWorkers) {
    // The in-process voice must be the one the workers use, or the two books could not match byte
    // for byte.
    SpeechAudioRenderer::environment().makeSynthesizer = [] {
        return std::make_unique<test::TextTonesSynthesizer>();
    };
    QStringList sections = numberedSections(9);
    // Hebrew with points, a blank section and a quoted sentence: prepared here, spoken there.
    sections[2] = QStringLiteral("\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD. English after it.");
    sections[4] = QStringLiteral("  \n ");
    sections[6] = QStringLiteral("He said \u201Cnot yet\u201D. Then he left.");
    QList<AudiobookChapter> here;
    const QByteArray spokenHere = convert(sections, 0, &here);
    ASSERT_FALSE(spokenHere.isEmpty());
    // Nine sections do not divide evenly among 2 or 4 workers, so unequal shares and the
    // reassembly in book order are covered too.
    for (int workers : {1, 2, 3, 4}) {
        SCOPED_TRACE(workers);
        QList<AudiobookChapter> there;
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole MP3 files.
        EXPECT_TRUE(convert(sections, workers, &there) == spokenHere);
        EXPECT_EQ(there, here);
    }
}

TEST_F(SpeechWorkers, TheOnDeviceVoiceInWorkersGivesTheSameChaptersEveryTime) {
    qputenv("ZETO_TEST_WORKER_VOICE", "on-device");
    const QStringList sections = numberedSections(5);
    QList<AudiobookChapter> first, second, inOne;
    const QByteArray book = convert(sections, 2, &first);
    // The voice's sound depends a little on what its engine spoke before: a section always
    // goes to the same worker, so the same text gives the same book.
    EXPECT_TRUE(convert(sections, 2, &second) == book);
    EXPECT_EQ(second, first);
    // With a single worker the engine has spoken other sections before a given one, so the sound
    // may differ slightly. The sections must still match exactly, but their start times only to
    // within 0.1 s.
    convert(sections, 1, &inOne);
    ASSERT_EQ(inOne.size(), first.size());
    for (qsizetype i = 0; i < first.size(); ++i) {
        EXPECT_EQ(inOne[i].sectionIndex, first[i].sectionIndex);
        EXPECT_NEAR(inOne[i].startSeconds, first[i].startSeconds, 0.1);
    }
    // Guards against two equally empty books passing: four sections of real speech before the last
    // chapter take more than 10 s.
    EXPECT_GT(first.last().startSeconds, 10.0);
}

TEST_F(SpeechWorkers, AWorkerKilledMidwayFailsTheConversionAndLeavesNothing) {
    // The slow voice keeps workers busy long enough for the progress callback to find one alive.
    qputenv("ZETO_TEST_WORKER_VOICE", "slow-text-tones");
    bool killed = false;
    // Progress may be reported many times, but only one worker is killed. If none is running yet,
    // or the signal fails, the next call tries again.
    const auto killOne = [&](double) {
        const QList<qint64> workers = runningWorkers();
        if (!killed && !workers.isEmpty())
            killed = ::kill(pid_t(workers.first()), SIGKILL) == 0;
    };
    EXPECT_EQ(conversionError<RenderError>(3, killOne).kind(), RenderError::Kind::workerFailed);
    EXPECT_TRUE(killed);
    // The unfinished book must not stay at its destination.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SpeechWorkers, ACancelMidwayStopsTheWorkersAndLeavesNothing) {
    qputenv("ZETO_TEST_WORKER_VOICE", "slow-text-tones");
    CancelFlag cancel;
    bool sawWorkers = false;
    // The returned error is not needed: catching that exact type is the check, since a cancel must
    // not surface as a RenderError.
    conversionError<CancellationError>(
        3,
        [&](double) {
            // Taken before cancelling, while the workers should still be speaking. Each call
            // overwrites it, so the last progress report is the one that counts.
            sawWorkers = !runningWorkers().isEmpty();
            cancel.cancel();
        },
        cancel);
    EXPECT_TRUE(sawWorkers);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SpeechWorkers, AWorkerThatCannotStartFailsTheConversion) {
    // Set directly and followed by renderAudiobook(), because convert() would put the real worker
    // program back.
    SectionSpeech::workers() = {QStringLiteral("/nonexistent/zeto-worker"), 2};
    try {
        renderAudiobook(numberedSections(3), std::nullopt, AppSettings::defaults(), nullptr,
                        folder.filePath(QStringLiteral("Book.mp3")), {});
        ADD_FAILURE() << "the conversion did not fail";
    } catch (const RenderError& error) {
        EXPECT_EQ(error.kind(), RenderError::Kind::workerFailed);
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

// The worker takes jobs only from a pipe, and ends at anything that is not one.
TEST_F(SpeechWorkers, AWorkerServesOnlyWellFormedJobsOnAPipe) {
    const QStringList mode = {QString::fromLatin1(SectionSpeech::workerSwitch)};
    struct Case {
        const char* what;
        std::optional<QByteArray> input;
        int status;
    };
    // No input at all gives the worker the null device and status 2. An empty input is a pipe that
    // closes before any job, which is a normal end with status 0. Malformed jobs end with status
    // 4. The byte arrays state their sizes because they contain zero bytes, at which a plain
    // string would be cut.
    const Case cases[] = {
        {"no pipe (the null device)", std::nullopt, 2},
        {"a closed pipe", QByteArray(), 0},
        {"a job longer than allowed", QByteArray("\xff\xff\xff\x7f", 4), 4},
        {"a cut-off job", QByteArray("\x10\x00\x00\x00\x00\x00", 6), 4},
        {"a job that is not one", QByteArray("\x04\x00\x00\x00\xff\xff\xff\xff", 8), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Subprocess::Result result = Subprocess::run(workerProgram, mode, c.input, 30.0);
        EXPECT_EQ(result.status, c.status);
        // The worker must exit by itself with its status; a crash on bad input would show up as a
        // signal.
        EXPECT_FALSE(result.signalled);
        EXPECT_TRUE(result.standardOutput.isEmpty());
    }
}

}  // namespace
}  // namespace zeto
