/*
 * Plays two fake pieces through the cloud engine in three scenarios: a clean read, a second
 * request that fails, and a first piece that breaks off halfway. The fake engine supplies timed
 * chunk streams, and the engine's callbacks write what happened into local variables. Meanwhile
 * the check keeps the event loop turning until an outcome arrives or time runs out, then compares
 * the recorded values with the pieces' known offsets.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

#include "foundation/SpeechRate.h"
#include "diagnostics/StreamingSpeechSelfTest.h"
#include "speech/CancellationError.h"
#include "speech/CloudFailureTaxonomy.h"
#include "speech/CloudTTSEngine.h"
#include "speech/ProxyTTSClient.h"

namespace zeto::StreamingSpeechSelfTest {

namespace {

using Clock = std::chrono::steady_clock;

// Hands out its bytes in chunks of 1500, 50 ms apart, then ends or breaks off.
class TimedChunks : public CloudChunkStream {
public:
    TimedChunks(QByteArray bytes, bool breakAtEnd, std::function<void()> atEnd)
        : bytes_(std::move(bytes)), breakAtEnd_(breakAtEnd), atEnd_(std::move(atEnd)) {}
    // Pauses before each call but the first, the closing one included. 12000 bytes give 8 chunks
    // and a ninth call that ends the stream, so at least 8 pauses or 400 ms pass unless cancelled.
    std::optional<QByteArray> next(const CancelFlag& cancel) override {
        if (sent_ > 0)
            pause(cancel);
        if (sent_ < bytes_.size()) {
            const QByteArray chunk = bytes_.mid(sent_, 1500);
            sent_ += chunk.size();
            return chunk;
        }
        // Cleared after use, so the end is reported once even if the stream is asked again.
        if (atEnd_) {
            atEnd_();
            atEnd_ = nullptr;
        }
        if (breakAtEnd_)
            throw ProxyTTSClient::ProxyTTSError::network(QStringLiteral("connection lost"));
        return std::nullopt;
    }

private:
    static void pause(const CancelFlag& cancel) {
        // Sleeping in 10 ms slices lets a cancel cut the pause short; the caller still gets its
        // next chunk afterwards.
        for (int i = 0; i < 5 && !cancel.isCancelled(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QByteArray bytes_;
    qsizetype sent_ = 0;
    bool breakAtEnd_;
    std::function<void()> atEnd_;
};

}  // namespace

FakeStreamingEngine::FakeStreamingEngine(QByteArray mp3, bool failSecond, bool dropFirstMidway)
    : CloudTTSEngine(AudioOutputKind::clockedNull),
      mp3(std::move(mp3)),
      failSecond(failSecond),
      dropFirstMidway(dropFirstMidway),
      downloads(std::make_shared<Mark>()) {}

// Yields no segments, so the sound in these checks has to come from streamPieces.
CloudTTSEngine::SegmentProducer FakeStreamingEngine::segmentProducer() {
    return [](const QList<SpeechRun>&, float, const CancelFlag&) {
        return QList<CloudAudioSegment>{};
    };
}

std::optional<QList<CloudStreamPiece>> FakeStreamingEngine::streamPieces(const QList<SpeechRun>&) {
    // Ten words of 4 characters, 5 apart: a start of 0 gives 0, 5 and so on to 45, the last ending
    // at 49, inside the piece's length of 50.
    auto words = [](int start) {
        QList<TextRange> list;
        for (int i = 0; i < 10; ++i) list.push_back({start + 5 * i, 4});
        return list;
    };
    const QByteArray first = dropFirstMidway ? mp3.left(mp3.size() / 2) : mp3;
    const bool drop = dropFirstMidway;
    const QByteArray second = mp3;
    const bool fail = failSecond;
    // The pieces capture copies and the shared mark, not the engine, so opening a stream does not
    // depend on the engine's lifetime.
    std::shared_ptr<Mark> mark = downloads;
    CloudStreamPiece one{words(0), 50, 0, [first, drop](const CancelFlag&) {
                             return std::make_shared<TimedChunks>(first, drop, nullptr);
                         }};
    CloudStreamPiece two{
        words(100), 50, 100,
        [second, fail, mark](const CancelFlag&) -> std::shared_ptr<CloudChunkStream> {
            // Fails while the stream is being opened, before it has delivered a single chunk.
            if (fail)
                throw ProxyTTSClient::ProxyTTSError::providerError();
            return std::make_shared<TimedChunks>(second, false, [mark] {
                // Queued to the application's thread, where the check also reads the date, so the
                // two never touch it at once. The time is taken when that event runs, slightly
                // after the last chunk was handed out.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [mark] { mark->date = Clock::now(); },
                    Qt::QueuedConnection);
            });
        }};
    return QList<CloudStreamPiece>{one, two};
}

namespace {
// Runs the main loop until `done` or 15 s after `start`.
void waitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    // Each short nested loop delivers queued events, then the condition is tested again. A
    // time-out returns silently, so callers must test the outcome themselves.
    while (!done() && clock.elapsed() < 15000) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
}  // namespace

bool checkStreamedRead(const QByteArray& sample) {
    const QByteArray mp3 = sample.left(12000);
    // The text is only a placeholder: the fake engine ignores the runs and returns its fixed
    // pieces.
    const QList<SpeechRun> runs = {{"x", std::nullopt, 0, TextScript::neutral}};
    const float rate = 2 * defaultSpeechRate;

    auto clean = std::make_shared<FakeStreamingEngine>(mp3, false, false);
    clean->player().isMuted = true;
    std::optional<Clock::time_point> firstAudio;
    std::optional<Clock::time_point> finished;
    QList<int> locations;
    clean->onSpeechStarted = [&] {
        if (!firstAudio)
            firstAudio = Clock::now();
    };
    clean->onFinish = [&] { finished = Clock::now(); };
    clean->onWordBoundary = [&](TextRange range, double) { locations << range.location; };
    const Clock::time_point t0 = Clock::now();
    clean->speakRuns(runs, rate);
    waitFor([&] { return finished.has_value(); });
    // Stays at -1 when no audio ever started, which the label then shows as -1.00s.
    const double seconds =
        firstAudio ? std::chrono::duration<double>(*firstAudio - t0).count() : -1.0;
    // The date marks the end of the second piece's download, so speech must begin while chunks are
    // still arriving. A missing time on either side fails the check.
    const bool early =
        firstAudio && clean->downloads->date && *firstAudio < *clean->downloads->date;
    check(QStringLiteral("speech starts before the read has downloaded (first audio %1s)")
              .arg(seconds, 0, 'f', 2),
          early);
    QList<int> sorted = locations;
    std::sort(sorted.begin(), sorted.end());
    // Two pieces of ten words make 20 locations, 0 to 45 and then 100 to 145, so a correct read
    // already arrives sorted.
    const bool ordered = locations.size() == 20 && sorted == locations;
    check(QStringLiteral("every word highlighted once, in order, across pieces (%1 of 20)")
              .arg(locations.size()),
          ordered);
    check(QStringLiteral("finishes after the last piece"), finished.has_value());

    auto failing = std::make_shared<FakeStreamingEngine>(mp3, true, false);
    failing->player().isMuted = true;
    std::optional<int> offset;
    std::optional<CloudFailure> failure;
    bool failingFinished = false;
    failing->onFailedAfterStart = [&](int at, const QString&) { offset = at; };
    failing->onCloudFailure = [&](const CloudFailure& f) { failure = f; };
    failing->onFinish = [&] { failingFinished = true; };
    failing->speakRuns(runs, rate);
    // Finishing also ends the wait, so a wrong outcome is reported without sitting out the full
    // time-out.
    waitFor([&] { return offset.has_value() || failingFinished; });
    // Built from the same error that the second piece throws, so the reported failure can be
    // compared whole.
    const CloudFailure expected = describeCloudFailure(
        std::make_exception_ptr(ProxyTTSClient::ProxyTTSError::providerError()));
    // The second piece begins at offset 100, so the first must count as read. An offset that never
    // came compares unequal to 100.
    check(QStringLiteral("a later request failing hands the rest to on-device at its offset (%1)")
              .arg(offset ? QString::number(*offset) : QStringLiteral("none")),
          offset == 100 && !failingFinished && failure == expected);

    auto dropping = std::make_shared<FakeStreamingEngine>(mp3, false, true);
    dropping->player().isMuted = true;
    std::optional<int> resumeAt;
    bool droppingFinished = false;
    dropping->onFailedAfterStart = [&](int at, const QString&) { resumeAt = at; };
    dropping->onFinish = [&] { droppingFinished = true; };
    dropping->speakRuns(runs, rate);
    waitFor([&] { return resumeAt.has_value() || droppingFinished; });
    // The first piece covers 50 characters from 0 but delivers only half its bytes. The resume
    // point is therefore accepted anywhere from 1 to 49: 0 would repeat the piece from its start
    // and 50 would skip its remainder.
    check(QStringLiteral("a connection lost mid-piece resumes near where its audio ended (%1)")
              .arg(resumeAt ? QString::number(*resumeAt) : QStringLiteral("none")),
          resumeAt && *resumeAt >= 1 && *resumeAt <= 49 && !droppingFinished);
    return early && ordered && finished && offset == 100 && !failingFinished &&
           failure == expected && resumeAt && *resumeAt >= 1 && *resumeAt <= 49 &&
           !droppingFinished;
}

}  // namespace zeto::StreamingSpeechSelfTest
