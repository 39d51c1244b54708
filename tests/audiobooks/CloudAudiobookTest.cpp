/*
 * Converts books through a scripted cloud engine that returns ready MP3 pieces, so the tests see
 * what the engine is asked and how its answers are joined. The engine records each request and its
 * rate under a lock, may run a callback, then answers with the pieces or an error. The tests cover
 * the size of the chunks, the speech rate, missing audio, engine errors, a cancel between chunks
 * and a conversion with no encoder to be found. After each test the temporary folder must be
 * empty.
 */
#include "audiobooks/AudiobookRendering.h"

#include "audiobooks/AudioEncoderLocator.h"

#include "audiobooks/AudioFixtures.h"
#include "audiobooks/MP3Encoder.h"
#include "audiobooks/SpeechAudioRenderer.h"
#include "platform/paths/AppPaths.h"
#include "speech/CancellationError.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <mutex>
#include <stdexcept>

namespace zeto {
namespace {

using SpeechAudioRenderer::RenderError;

// A cloud engine that answers each request with fixed MP3 pieces and records what it was asked.
class ScriptedCloudEngine : public OfflineAudioRendering {
public:
    // The whole list is the answer to every request, not one piece for each.
    QList<QByteArray> pieces;
    // Called with the request's number, from 0, after it is recorded and before it is answered.
    std::function<void(int request)> onRequest;
    bool fails = false;

    QFuture<QList<QByteArray>> renderAudio(const QList<SpeechRun>& runs, float rate) override {
        int request = 0;
        {
            // The lock covers the recording only and is released before `onRequest`, so a callback
            // may call `requests()` or `rates()` without blocking on the same mutex.
            std::lock_guard lock(mutex_);
            requests_.append(runs);
            rates_.append(rate);
            request = int(requests_.size()) - 1;
        }
        if (onRequest)
            onRequest(request);
        // The error travels inside the future, so the conversion meets it when it asks for the
        // result, not at the call.
        if (fails)
            return QtFuture::makeExceptionalFuture<QList<QByteArray>>(
                std::make_exception_ptr(std::runtime_error("the proxy said no")));
        return QtFuture::makeReadyFuture(pieces);
    }
    QList<QList<SpeechRun>> requests() const {
        // Returns a copy made under the lock, which stays valid while further requests come in.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    QList<float> rates() const {
        std::lock_guard lock(mutex_);
        return rates_;
    }

private:
    mutable std::mutex mutex_;
    QList<QList<SpeechRun>> requests_;
    QList<float> rates_;
};

class CloudAudiobook : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        piece = test::lameTone(folder.path(), 24000, 1.0, 440);
        ASSERT_FALSE(piece.isEmpty());
        // The empty piece in the middle adds no sound, so each request yields two pieces of 1 s, 2
        // s in all.
        engine.pieces = {piece, QByteArray(), piece};
        destination = folder.filePath(QStringLiteral("Cloud.mp3"));
        settings.exportVoiceEngine = TTSEngineKind::cloudBest;
        settings.cloudBestSpeechRate = 0.6f;
    }
    void TearDown() override {
        EXPECT_EQ(test::leftoverAudioFiles(paths::temporaryFolder()), QStringList());
    }
    QList<AudiobookChapter> convert(const QStringList& sections, const CancelFlag& cancel = {}) {
        return renderAudiobook(sections, std::nullopt, settings, &engine, destination, {}, cancel);
    }

    QTemporaryDir folder;
    QByteArray piece;
    ScriptedCloudEngine engine;
    QString destination;
    AppSettings settings = AppSettings::defaults();
};

TEST_F(CloudAudiobook, SectionsGoToTheEngineInChunksAndTheirPiecesJoinBehindOneHeader) {
    // A section of about 3,000 characters goes in chunks of at most 1,200.
    const QString longSection =
        QStringLiteral("A sentence of some length for the voice. ").repeated(72);
    // The sentence has 41 characters with its space, so the long section has 41 * 72 = 2952. At
    // 1200 a chunk that takes at least three requests, and the short section adds one, hence the
    // four below.
    const QList<AudiobookChapter> chapters = convert({QStringLiteral("Short one."), longSection});
    ASSERT_EQ(chapters.size(), 2);
    const QList<QList<SpeechRun>> requests = engine.requests();
    ASSERT_GE(requests.size(), 4);
    for (const QList<SpeechRun>& runs : requests) {
        // A request may hold several runs, and the limit applies to their sum.
        int characters = 0;
        for (const SpeechRun& run : runs) characters += int(run.text.size());
        EXPECT_LE(characters, 1200);
    }
    for (const float rate : engine.rates()) EXPECT_FLOAT_EQ(rate, 0.6f);
    // Two non-empty pieces of 1 s for the first section.
    EXPECT_NEAR(chapters[1].startSeconds, 2.0, 0.15);
    EXPECT_EQ(test::mp3valProblems(destination), QString());
}

TEST_F(CloudAudiobook, AnEngineWithoutAudioOrWithAnErrorEndsTheConversion) {
    // One empty piece is an answer without an error, yet it holds no sound, so the conversion must
    // not pass it off as a book.
    engine.pieces = {QByteArray()};
    try {
        convert({QStringLiteral("Some text.")});
        ADD_FAILURE() << "no audio succeeded";
    } catch (const RenderError& error) {
        EXPECT_EQ(error.kind(), RenderError::Kind::producedNoAudio);
    }
    EXPECT_FALSE(QFile::exists(destination));

    engine.fails = true;
    try {
        convert({QStringLiteral("Some text.")});
        ADD_FAILURE() << "an engine error was lost";
    } catch (const std::runtime_error& error) {
        // The engine's own exception has to arrive with its text unchanged, not wrapped in a
        // `RenderError`.
        EXPECT_STREQ(error.what(), "the proxy said no");
    }
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(CloudAudiobook, ACancelBeforeAChunkStopsThereAndLeavesNothing) {
    CancelFlag cancel;
    engine.onRequest = [cancel](int request) {
        if (request == 0)
            cancel.cancel();
    };
    // Three chunks: the cancel during the first stops the section before the second.
    try {
        // The first section has 11 * 300 = 3300 characters, more than two chunks of 1200 can hold.
        convert({QStringLiteral("A chapter. ").repeated(300), QStringLiteral("Another.")}, cancel);
        ADD_FAILURE() << "the cancelled conversion finished";
    } catch (const CancellationError&) {
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    // Only the request that was running at the cancel was made: no second chunk and nothing for
    // the next section.
    EXPECT_EQ(engine.requests().size(), 1);
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(CloudAudiobook, NoEncoderIsNeededForCloudVoices) {
    // Saved and put back within the test, because this fixture's `TearDown` does not restore the
    // search places. `SetUp` has already made its tone by now, so emptying them does not affect
    // the pieces.
    const AudioEncoderLocator::SearchPlaces saved = AudioEncoderLocator::searchPlaces();
    AudioEncoderLocator::searchPlaces() = {};
    EXPECT_EQ(convert({QStringLiteral("Some text.")}).size(), 1);
    AudioEncoderLocator::searchPlaces() = saved;
    EXPECT_TRUE(QFile::exists(destination));
}

}  // namespace
}  // namespace zeto
