// Time-outs, late buffers and cancellation across the synthesiser's thread, the rendering thread
// and the thread that cancels: what the renderers must settle exactly once, without a data race.
#include "audiobooks/AudiobookRendering.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "audiobooks/WAVSink.h"
#include "platform/paths/AppPaths.h"
#include "platform/speech/fake/ScriptedSpeechBufferSynthesizer.h"
#include "speech/CancellationError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace zeto {
namespace {

// Drives the speech renderers from several threads with scripted synthesisers, and checks that
// each run ends in one clear outcome with no stray output. One test calls renderOne directly with
// its own synthesiser and sink; the others run renderAudiobook on a separate thread and supply
// synthesisers through the shared environment. The fixture saves that environment before a test
// changes it and restores it afterwards. Results and exceptions cross threads through plain
// variables, so they are read only after the writing thread has been joined.
SpeechUtterance spoken(const QString& text) {
    SpeechUtterance utterance;
    utterance.text = text;
    return utterance;
}

using SpeechAudioRenderer::RenderError;

class RenderRaces : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the assertion, because TearDown runs even when SetUp fails and would
        // otherwise restore an empty environment.
        saved = SpeechAudioRenderer::environment();
        ASSERT_TRUE(folder.isValid());
    }
    void TearDown() override { SpeechAudioRenderer::environment() = saved; }

    static QStringList leftovers() {
        return QDir(paths::temporaryFolder())
            .entryList({QStringLiteral("zetoreader-*")}, QDir::Files);
    }

    SpeechAudioRenderer::Environment saved;
    QTemporaryDir folder;
};

TEST_F(RenderRaces, TimeOutsAgainstLateBuffersSettleOnceAndWriteNothingLate) {
    // Buffers keep arriving on the synthesiser's thread while the time-out fires, and after it.
    for (int round = 0; round < 8; ++round) {
        qint64 frames = 0;
        // The sink is declared outside the inner block so that it outlives the synthesiser, whose
        // thread may still be delivering buffers, and can be asked for its count afterwards.
        WAVSink sink(folder.filePath(QStringLiteral("race-%1.wav").arg(round)));
        {
            // With finishes off, the script never reports an end, so the time-out has to end the
            // call; ignoring stop keeps buffers coming after it.
            ScriptedSpeechBufferSynthesizer synthesizer({.buffersPerUtterance = 20000,
                                                         .framesPerBuffer = 16,
                                                         .finishes = false,
                                                         .ignoresStop = true});
            EXPECT_THROW(SpeechAudioRenderer::renderOne(spoken(QStringLiteral("x")), synthesizer,
                                                        sink, 0.002),
                         RenderError);
            // Read while the synthesiser is still calling back.
            frames = sink.framesWritten();
        }
        // Its thread has ended with it: nothing reached the sink after the time-out.
        EXPECT_EQ(sink.framesWritten(), frames);
    }
}

TEST_F(RenderRaces, AConversionCancelledFromAnotherThreadLeavesNothing) {
    // Each round cancels from a third thread once the conversion has reached another section.
    std::mutex mutex;
    std::condition_variable madeOne;
    int made = 0;
    // The factory holds references to this test's locals. That works because every conversion is
    // joined before they go, and TearDown then replaces the factory.
    SpeechAudioRenderer::environment().makeSynthesizer = [&] {
        {
            std::lock_guard lock(mutex);
            ++made;
        }
        madeOne.notify_all();
        return std::make_unique<ScriptedSpeechBufferSynthesizer>(
            ScriptedSpeechBufferSynthesizer::Script{.buffersPerUtterance = 2,
                                                    .framesPerBuffer = 2205});
    };
    const QString destination = folder.filePath(QStringLiteral("Book.mp3"));
    for (int round = 1; round <= 4; ++round) {
        {
            std::lock_guard lock(mutex);
            // Reset before the threads start; a count left from the previous round would let the
            // canceller fire at once.
            made = 0;
        }
        CancelFlag cancel;
        std::exception_ptr error;
        std::thread conversion([&] {
            try {
                renderAudiobook(QStringList(6, QStringLiteral("One. Two. Three.")), std::nullopt,
                                AppSettings::defaults(), nullptr, destination, {}, cancel);
            } catch (...) {
                // An exception leaving a thread's function would terminate the process, so it is
                // carried out and examined after the join.
                error = std::current_exception();
            }
        });
        std::thread canceller([&] {
            std::unique_lock lock(mutex);
            // The predicate covers a notification sent before the wait began, as well as spurious
            // wake-ups. In round 3 it waits for the third synthesiser; after 30 seconds it cancels
            // anyway, so the join cannot wait on it forever.
            madeOne.wait_for(lock, std::chrono::seconds(30), [&] { return made >= round; });
            cancel.cancel();
        });
        conversion.join();
        canceller.join();
        if (error) {
            EXPECT_THROW(std::rethrow_exception(error), CancellationError);
            EXPECT_FALSE(QFile::exists(destination));
        } else {
            // The last section had begun before the cancel came: the book is whole.
            EXPECT_TRUE(QFile::remove(destination));
        }
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(RenderRaces, AWholeConversionOnAThreadOfItsOwnHandsItsWorkBack) {
    // Every section spoken and encoded; the flag the conversion looked at goes once it has ended.
    SpeechAudioRenderer::environment().makeSynthesizer = [] {
        return std::make_unique<ScriptedSpeechBufferSynthesizer>(
            ScriptedSpeechBufferSynthesizer::Script{.buffersPerUtterance = 2,
                                                    .framesPerBuffer = 2205});
    };
    const QString destination = folder.filePath(QStringLiteral("Whole.mp3"));
    for (int round = 0; round < 2; ++round) {
        // The flag lives on the heap so that reset() really frees it; a late look at it would then
        // be a use after free that a sanitizer can report.
        auto cancel = std::make_unique<CancelFlag>();
        QList<AudiobookChapter> chapters;
        std::thread conversion([&] {
            chapters = renderAudiobook(QStringList(8, QStringLiteral("One. Two.")), std::nullopt,
                                       AppSettings::defaults(), nullptr, destination, {}, *cancel);
        });
        conversion.join();
        cancel.reset();
        // Eight sections went in, so eight chapters must come back; the list is safe to read here
        // because the join has ended the writing thread.
        EXPECT_EQ(chapters.size(), 8);
        EXPECT_TRUE(QFile::remove(destination));
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(RenderRaces, ASynthesizerThatNeverFinishesEndsTheConversionAfterItsTimeOut) {
    SpeechAudioRenderer::environment().minimumTimeoutSeconds = 0.05;
    // With nothing added per character, the short minimum alone sets the wait, and the length of
    // the text does not stretch the test.
    SpeechAudioRenderer::environment().timeoutSecondsPerCharacter = 0;
    SpeechAudioRenderer::environment().makeSynthesizer = [] {
        return std::make_unique<ScriptedSpeechBufferSynthesizer>(
            ScriptedSpeechBufferSynthesizer::Script{
                .framesPerBuffer = 256, .finishes = false, .ignoresStop = true, .lateBuffers = 20});
    };
    const QString destination = folder.filePath(QStringLiteral("Stuck.mp3"));
    std::exception_ptr error;
    std::thread conversion([&] {
        try {
            renderAudiobook({QStringLiteral("A section.")}, std::nullopt, AppSettings::defaults(),
                            nullptr, destination, {});
        } catch (...) {
            error = std::current_exception();
        }
    });
    conversion.join();
    // Must stop here when nothing was thrown, since rethrowing a null exception pointer is
    // undefined.
    ASSERT_TRUE(error);
    try {
        std::rethrow_exception(error);
    } catch (const RenderError& e) {
        EXPECT_EQ(e.kind(), RenderError::Kind::timedOut);
    }
    EXPECT_FALSE(QFile::exists(destination));
    // A time-out has to clean up as a cancellation does, leaving neither the book nor temporary
    // files.
    EXPECT_EQ(leftovers(), QStringList());
}

}  // namespace
}  // namespace zeto
