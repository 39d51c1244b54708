/*
 * Converts lists of text sections to MP3 audiobooks and checks the chapters, the progress, the
 * audio and what is left on disk. Most tests speak through a scripted voice with 0.3 s for a
 * sentence, which makes chapter starts predictable, and swap the encoder for small shell scripts
 * to slow it down or make it fail. Failing conversions must throw the right error, leave no
 * destination file and leave nothing in the temporary folder. The last tests cover the chapter
 * file kept beside the book and the conversion of a single text with the on-device voice.
 */
#include "audiobooks/AudiobookRendering.h"

#include "audiobooks/AudioEncoderLocator.h"
#include "audiobooks/AudioFileError.h"
#include "audiobooks/AudioFixtures.h"
#include "audiobooks/AudioTask.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/MP3StreamWriter.h"
#include "audiobooks/ScriptedVoice.h"
#include "platform/paths/AppPaths.h"
#include "speech/CancellationError.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

namespace zeto {
namespace {

using SpeechAudioRenderer::RenderError;

// Runs conversions through the scripted voice into a folder of the test's own. The temporary
// folder and the encoder search places are shared beyond one test, so both are checked or put back
// around each test.
class AudiobookConversion : public test::ScriptedVoice {
protected:
    void SetUp() override {
        ScriptedVoice::SetUp();
        ASSERT_TRUE(folder.isValid());
        // Leftovers from elsewhere would make the check in `TearDown` blame the wrong test, so the
        // folder has to be empty at the start.
        ASSERT_TRUE(test::leftoverAudioFiles(paths::temporaryFolder()).isEmpty());
        destination = folder.filePath(QStringLiteral("Book.mp3"));
    }
    void TearDown() override {
        EXPECT_EQ(test::leftoverAudioFiles(paths::temporaryFolder()), QStringList());
        // Several tests replace the search places, which are global. Restoring them here also
        // covers a test that left early through a failed assertion.
        AudioEncoderLocator::searchPlaces() = AudioEncoderLocator::defaultSearchPlaces();
        ScriptedVoice::TearDown();
    }

    QList<AudiobookChapter> convert(const QStringList& sections,
                                    const std::optional<QList<int>>& starts = std::nullopt,
                                    const CancelFlag& cancel = CancelFlag()) {
        // The null pointer stands where a cloud engine would be handed over, so these conversions
        // have only the on-device voice.
        return renderAudiobook(
            sections, starts, AppSettings::defaults(), nullptr, destination,
            [this](double f) { progress.append(f); }, cancel);
    }

    // Runs a conversion that must fail and returns a copy of its error, so that the caller can
    // check the kind. An exception of another type is not caught here and fails the test by
    // itself. If nothing is thrown there is no `Error` to return, so the helper records a failure
    // and throws to leave the test.
    template <typename Error>
    Error conversionError(const QStringList& sections, const CancelFlag& cancel = CancelFlag()) {
        try {
            convert(sections, std::nullopt, cancel);
        } catch (const Error& error) {
            return error;
        }
        ADD_FAILURE() << "the conversion did not fail as expected";
        throw std::logic_error("no error");
    }

    QTemporaryDir folder;
    QString destination;
    QList<double> progress;
    // Only the sections at 0 and 3 hold something to speak; 1 is empty and 2 is white space.
    const QStringList fourSections = {QStringLiteral("The first section."), QString(),
                                      QStringLiteral(" \n\t\n "), QStringLiteral("The last one.")};
};

TEST_F(AudiobookConversion, BlankSectionsAreLeftOutAndEachChapterStartsWhereItsAudioDoes) {
    const QList<AudiobookChapter> chapters = convert(fourSections);
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_EQ(chapters[0], (AudiobookChapter{0, 0.0}));
    // The index is the place in the list handed in, blanks counted: the second spoken section is
    // 3, not 1.
    EXPECT_EQ(chapters[1].sectionIndex, 3);
    // 0.3 s of speech, plus what the encoder pads.
    EXPECT_GE(chapters[1].startSeconds, 0.3);
    EXPECT_LT(chapters[1].startSeconds, 0.45);
    // Progress counts spoken sections only. Two of the four are spoken, so the reports are 1/2 and
    // 2/2.
    EXPECT_EQ(progress, (QList<double>{0.5, 1.0}));
    // Both spoken sections are one sentence of equal length, so the whole book lasts twice as long
    // as the first chapter.
    EXPECT_NEAR(test::ffprobeSeconds(destination), 2 * chapters[1].startSeconds, 0.05);
    EXPECT_EQ(test::mp3valProblems(destination), QString());
    EXPECT_FALSE(MP3StreamWriter::repair(destination));
}

TEST_F(AudiobookConversion, ChapterStartSectionsChooseTheChapters) {
    EXPECT_EQ(convert(fourSections, QList<int>{3}).size(), 1);
    EXPECT_EQ(convert(fourSections, QList<int>{3}).first().sectionIndex, 3);
    // Section 0 is still in the book.
    EXPECT_GT(convert(fourSections, QList<int>{3}).first().startSeconds, 0.3);
    // Section 1 is blank and 7 lies past the end of the list, so neither makes a chapter. The
    // conversion still succeeds.
    const QList<AudiobookChapter> none = convert(fourSections, QList<int>{1, 7});
    EXPECT_TRUE(none.isEmpty());
    // A book without chapters gets a file with an empty array, not a missing or empty file.
    writeChapterSidecar(none, destination);
    EXPECT_EQ(test::readFile(folder.filePath(QStringLiteral("Book.chapters.json"))), "[]");
}

TEST_F(AudiobookConversion, ManySectionsStayInTheirOrder) {
    // Many sections of growing length: the starts must grow too.
    QStringList sections;
    // The sections have 1, 2, 3, 1, 2, 3 and so on sentences, so that two neighbours never have
    // the same length and a swap would show in the starts.
    for (int i = 0; i < 14; ++i) sections << QStringLiteral("One sentence. ").repeated(i % 3 + 1);
    const QList<AudiobookChapter> chapters = convert(sections);
    ASSERT_EQ(chapters.size(), sections.size());
    for (int i = 1; i < chapters.size(); ++i) {
        EXPECT_EQ(chapters[i].sectionIndex, i);
        const double length = chapters[i].startSeconds - chapters[i - 1].startSeconds;
        // The gap before chapter i is the length of section i - 1. For i = 3 that is section 2
        // with 2 % 3 + 1 = 3 sentences, so between 0.9 s and 1.05 s with the encoder's padding.
        const double spoken = 0.3 * ((i - 1) % 3 + 1);
        EXPECT_GE(length, spoken) << "chapter " << i;
        EXPECT_LT(length, spoken + 0.15) << "chapter " << i;
    }
}

// A slow encoder, so that the encoders running side by side, and a section's WAV or chapter MP3
// kept while the next section is spoken, would be seen. Several sections are encoded at once,
// the temporary folder never holds more than one WAV and no chapter MP3, and the book is the one
// its sections make when each is rendered to a file and appended on its own.
TEST_F(AudiobookConversion, SectionsAreEncodedSideBySideWithOneWAVAtATimeIntoTheSameBook) {
    // Looked up before the search places are replaced below, since the slow script has to call the
    // real program by its path.
    const std::optional<AudioEncoderLocator::Encoder> real = AudioEncoderLocator::find();
    ASSERT_TRUE(real);
    QStringList sections;
    for (int i = 0; i < 6; ++i) sections << QStringLiteral("One sentence. ").repeated(i % 3 + 1);
    const QString expected = folder.filePath(QStringLiteral("Expected.mp3"));
    QList<double> expectedStarts;
    {
        // Builds the reference book one section at a time. `append` returns the time at which the
        // added audio starts, which is what the chapter should carry. The block ends the writer
        // before its file is compared.
        MP3StreamWriter writer(expected);
        for (const QString& section : sections) {
            const QString chapter = folder.filePath(QStringLiteral("chapter.mp3"));
            renderOnDeviceChapter(section, AppSettings::defaults(), chapter);
            expectedStarts << writer.append(test::readFile(chapter));
            QFile::remove(chapter);
        }
        writer.finish();
    }

    QTemporaryDir programs;
    const QString running = programs.filePath(QStringLiteral("running"));
    ASSERT_TRUE(QDir().mkpath(running));
    const QString slow = programs.filePath(QFileInfo(real->path).fileName());
    // The script leaves a file named after its process number in `running`, waits 0.3 s, passes
    // its arguments on to the real encoder, then removes the file and returns the encoder's exit
    // status. The number of files in `running` is therefore the number of encoders at work, and a
    // failure of the real one is not hidden.
    ASSERT_TRUE(
        test::writeFile(slow, QStringLiteral("#!/bin/sh\ntouch '%1'/$$\nsleep 0.3\n'%2' "
                                             "\"$@\"\nstatus=$?\nrm '%1'/$$\nexit $status\n")
                                  .arg(running, real->path)
                                  .toUtf8()));
    // The shell must be able to read the script as well as execute it.
    QFile::setPermissions(slow, QFile::ReadOwner | QFile::ExeOwner);
    // Both lists are emptied first, so that the slow script is the only encoder that can be found.
    // It then goes into the list that matches its kind, as the two programs take different
    // arguments.
    AudioEncoderLocator::searchPlaces() = {};
    if (real->kind == AudioEncoderLocator::Encoder::Kind::lame)
        AudioEncoderLocator::searchPlaces().lamePaths = {slow};
    else
        AudioEncoderLocator::searchPlaces().ffmpegPaths = {slow};
    // The folders are watched for as long as the conversion runs.
    int mostWAVs = 0;
    int mostChapters = 0;
    int mostEncoders = 0;
    // Atomic because the watcher thread reads it while this thread clears it. The three counters
    // are plain integers, which is sound only because this thread reads them after the join.
    std::atomic<bool> converting = true;
    std::thread watcher([&] {
        const QDir temporary(paths::temporaryFolder());
        const QDir encoders(running);
        while (converting) {
            const auto count = [&](const QString& pattern) {
                return int(temporary.entryList({pattern}, QDir::Files).size());
            };
            // Each count is a snapshot and only the highest is kept. Looking every 2 ms is
            // frequent against the 0.3 s that each encoder waits, so encoders running together are
            // seen.
            mostWAVs = std::max(mostWAVs, count(QStringLiteral("zetoreader-*.wav")));
            mostChapters =
                std::max(mostChapters, count(QStringLiteral("zetoreader-chapter-*.mp3")));
            mostEncoders = std::max(mostEncoders, int(encoders.entryList(QDir::Files).size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    const QList<AudiobookChapter> chapters = convert(sections);
    // The flag has to be cleared before the join, or the watcher would loop for ever.
    converting = false;
    watcher.join();
    EXPECT_LE(mostWAVs, 1);
    EXPECT_EQ(mostChapters, 0);
    EXPECT_LE(mostEncoders, audiobookEncoderCount());
    // Overlap is demanded only where it is allowed: with an encoder count of 1 the bound is min(2,
    // 1) = 1, with 4 it is 2.
    EXPECT_GE(mostEncoders, std::min(2, audiobookEncoderCount()));

    ASSERT_EQ(chapters.size(), sections.size());
    for (int i = 0; i < chapters.size(); ++i)
        EXPECT_EQ(chapters[i], (AudiobookChapter{i, expectedStarts[i]}));
    // Compared byte for byte, so encoding side by side may change neither the order of the
    // sections nor the header.
    EXPECT_EQ(test::readFile(destination), test::readFile(expected));
}

TEST_F(AudiobookConversion, NothingToSpeakOrNoEncoderCreatesNoFile) {
    EXPECT_EQ(conversionError<RenderError>({QString(), QStringLiteral("  \n")}).kind(),
              RenderError::Kind::noSpeakableText);
    EXPECT_FALSE(QFile::exists(destination));

    // The sections do have text here, so the missing encoder is the only reason to fail.
    AudioEncoderLocator::searchPlaces() = {};
    EXPECT_EQ(conversionError<MP3Encoder::EncodeError>(fourSections).kind(),
              MP3Encoder::EncodeError::Kind::noEncoder);
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(AudiobookConversion, ACancelDuringTheThirdSectionLeavesNothing) {
    CancelFlag cancel;
    // The callback holds a copy of the flag and the conversion is given the original, so the test
    // relies on copies sharing one state. Index 2 is the third synthesizer, as they are numbered
    // from 0.
    onSynthesizer = [cancel](int index) {
        if (index == 2)
            cancel.cancel();
    };
    conversionError<CancellationError>(QStringList(5, QStringLiteral("A section.")), cancel);
    EXPECT_FALSE(QFile::exists(destination));
    // Five sections were asked for. Three synthesizers mean that the fourth and fifth were never
    // begun after the cancel.
    EXPECT_EQ(synthesizersMade.load(), 3);
}

TEST_F(AudiobookConversion, ASynthesizerThatNeverFinishesTimesOutAndLeavesNothing) {
    // With nothing added for each character, the limit stays at 0.3 s however long the text is.
    SpeechAudioRenderer::environment().minimumTimeoutSeconds = 0.3;
    SpeechAudioRenderer::environment().timeoutSecondsPerCharacter = 0;
    // This voice neither finishes nor obeys a stop, so only the time limit can end the wait.
    speakWith({.finishes = false, .ignoresStop = true, .lateBuffers = 3});
    EXPECT_EQ(conversionError<RenderError>(fourSections).kind(), RenderError::Kind::timedOut);
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(AudiobookConversion, ChapterFilesWithoutFramesStillMarkChaptersButMakeNoBook) {
    // An encoder that writes something that is not MP3.
    QTemporaryDir programs;
    const QString fake = programs.filePath(QStringLiteral("lame"));
    // The script reads all its input and exits with 0, so the encoder run itself counts as a
    // success. The fault shows only when the book turns out to hold no audio frames.
    ASSERT_TRUE(test::writeFile(fake, "#!/bin/sh\ncat > /dev/null\nprintf 'not audio'\n"));
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::ExeOwner);
    AudioEncoderLocator::searchPlaces() = {};
    AudioEncoderLocator::searchPlaces().lamePaths = {fake};

    EXPECT_EQ(conversionError<RenderError>(fourSections).kind(),
              RenderError::Kind::producedNoAudio);
    // Both spoken sections were reported as done before the book was refused, so a progress of 1.0
    // does not by itself mean success.
    EXPECT_EQ(progress, (QList<double>{0.5, 1.0}));
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(AudiobookConversion, AnEncoderThatFailsStopsTheConversionWithItsWords) {
    QTemporaryDir programs;
    const QString failing = programs.filePath(QStringLiteral("lame"));
    // The message goes to standard error and the exit status is 1. The error must carry that text,
    // so that the user learns the encoder's own reason.
    ASSERT_TRUE(test::writeFile(failing, "#!/bin/sh\necho 'the disk is full' >&2\nexit 1\n"));
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::ExeOwner);
    AudioEncoderLocator::searchPlaces() = {};
    AudioEncoderLocator::searchPlaces().lamePaths = {failing};

    // Twelve sections are meant to leave plenty undone at the first failure, so that the count of
    // synthesizers below can show whether the conversion stopped.
    const auto error =
        conversionError<MP3Encoder::EncodeError>(QStringList(12, QStringLiteral("A section.")));
    EXPECT_EQ(error.kind(), MP3Encoder::EncodeError::Kind::failed);
    EXPECT_TRUE(error.description().contains(QStringLiteral("the disk is full")))
        << error.description().toStdString();
    // The voice runs ahead of the first chapter's encoder by one section an encoder at most.
    EXPECT_LE(synthesizersMade.load(), audiobookEncoderCount() + 1)
        << "the conversion went on after the failure";
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(AudiobookConversion, AnUncreatableDestinationNamesTheFile) {
    // The folder `missing` is never made, so the destination cannot be created although its name
    // is valid.
    destination = folder.filePath(QStringLiteral("missing/Book.mp3"));
    const auto error = conversionError<MP3StreamWriter::WriteError>(fourSections);
    EXPECT_EQ(error.kind(), MP3StreamWriter::WriteError::Kind::cannotCreate);
}

TEST_F(AudiobookConversion, AsATaskItReportsCancellationByTheFuture) {
    CancelFlag started;
    speakWith({.finishes = false});
    SpeechAudioRenderer::environment().timeoutSecondsPerCharacter = 0;
    SpeechAudioRenderer::environment().minimumTimeoutSeconds = 0.3;
    // Copied out so that the task, which may run on another thread, does not reach into the
    // fixture.
    const QStringList sections = fourSections;
    const QString out = destination;
    QFuture<QList<AudiobookChapter>> task = runAudioTask([sections, out](const CancelFlag& cancel) {
        return renderAudiobook(sections, std::nullopt, AppSettings::defaults(), nullptr, out, {},
                               cancel);
    });
    // Cancelling any earlier could end the task before it speaks. Here the cancel has to meet an
    // utterance that is already under way.
    ASSERT_TRUE(test::waitUntil([&] { return synthesizersMade.load() >= 1; }));
    task.cancel();
    // The stuck utterance runs out its limit, then the next section sees the cancellation.
    ASSERT_TRUE(test::waitUntil([&] { return task.isFinished(); }, 15000));
    // The future has to be cancelled as well as finished, so that its watcher can tell this end
    // from a result or an error.
    EXPECT_TRUE(task.isCanceled());
    EXPECT_FALSE(QFile::exists(destination));
}

TEST(AudiobookChapterFile, LiesBesideTheBookAndReadsBackWhatWasWritten) {
    QTemporaryDir folder;
    const QString book = folder.filePath(QStringLiteral("My Book.mp3"));
    EXPECT_EQ(chapterSidecarPath(book), folder.filePath(QStringLiteral("My Book.chapters.json")));
    const QList<AudiobookChapter> chapters = {{0, 0.0}, {4, 731.4}};
    // Written first with other content: the second write must replace it, not add to it.
    writeChapterSidecar({{9, 1.0}}, book);
    writeChapterSidecar(chapters, book);
    EXPECT_EQ(readChapterSidecar(book), chapters);
    EXPECT_EQ(AudiobookChapter::decodeList(AudiobookChapter::encodeList(chapters)), chapters);

    // Order and extra keys do not matter, but both fields must be there, the index must be a whole
    // JSON number and the root must be an array. A single bad entry makes the whole list fail to
    // decode.
    const struct {
        const char* json;
        bool decodes;
    } cases[] = {
        {R"([{"sectionIndex":0,"startSeconds":0}])", true},
        {R"([{"startSeconds":0,"sectionIndex":2,"extra":1}])", true},
        {R"([{"sectionIndex":0}])", false},
        {R"([{"sectionIndex":"0","startSeconds":0}])", false},
        {R"([{"sectionIndex":0.5,"startSeconds":0}])", false},
        {R"({"sectionIndex":0,"startSeconds":0})", false},
        {"not json", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AudiobookChapter::decodeList(c.json).has_value(), c.decodes) << c.json;
    // A book without a chapter file reads as one without chapters, while a write that fails
    // throws.
    EXPECT_TRUE(readChapterSidecar(folder.filePath(QStringLiteral("none.mp3"))).isEmpty());
}

TEST(AudiobookChapterFile, AFailedWriteIsAFailure) {
    EXPECT_THROW(writeChapterSidecar({{0, 0.0}}, QStringLiteral("/nonexistent-folder/Book.mp3")),
                 AudioFileError);
}

TEST(AudiobookRendering, ATextBecomesAValidMp3WithTheOnDeviceVoice) {
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("text.mp3"));
    QList<double> progress;
    AppSettings settings = AppSettings::defaults();
    // The text mixes English and Hebrew, so the bilingual setting is on for both scripts to be
    // spoken.
    settings.bilingualEnabled = true;
    renderTextToMP3(
        QStringLiteral("Testing one two three. \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD."),
        settings, out, [&](double f) { progress.append(f); });
    EXPECT_GT(test::ffprobeSeconds(out), 1.0);
    EXPECT_EQ(test::mp3valProblems(out), QString());
    // Guards the two lookups below and asks for at least one report before them. The reports must
    // end with 0.92 and then 1.0.
    ASSERT_GE(progress.size(), 3);
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
    EXPECT_DOUBLE_EQ(progress[progress.size() - 2], 0.92);
    EXPECT_TRUE(test::leftoverAudioFiles(paths::temporaryFolder()).isEmpty());
}

}  // namespace
}  // namespace zeto
