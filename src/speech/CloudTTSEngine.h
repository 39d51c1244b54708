#pragma once
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "platform/http/CancelFlag.h"
#include "speech/CloudAudioTypes.h"
#include "speech/CloudReadControls.h"
#include "speech/CloudWordTiming.h"
#include "speech/OfflineAudioRendering.h"
#include "speech/StreamingAudioPlayer.h"
#include "speech/TTSEngine.h"
#include "speech/TTSFailureReporting.h"

namespace zeto {

// The base of the cloud voices: fetches MP3 for a read (whole or streamed), decodes and plays it
// while the rest downloads, times the words from the play head, and reports failures before and
// after audio began. Must be owned by a std::shared_ptr: the read task holds it weakly.
class CloudTTSEngine : public TTSEngine,
                       public TTSFailureReporting,
                       public OfflineAudioRendering,
                       public CloudReadControls,
                       public std::enable_shared_from_this<CloudTTSEngine> {
public:
    // Produces the whole-audio segments of runs on a worker thread; throws on failure.
    using SegmentProducer = std::function<QList<CloudAudioSegment>(
        const QList<SpeechRun>& runs, float rate, const CancelFlag& cancel)>;

    struct ReceivedAudio {
        QByteArray data;
    };
    struct PieceTimeline {
        QList<TextRange> words;
        int characterCount = 0;
        int sourceStart = 0;
        std::optional<qint64> startFrame;
        qint64 frames = 0;
        bool complete = false;
        std::shared_ptr<ReceivedAudio> mp3 = std::make_shared<ReceivedAudio>();
        QList<WordTiming> timings;
        double timingsDuration = 0;
    };

    explicit CloudTTSEngine(AudioOutputKind output = AudioOutputKind::automatic);
    ~CloudTTSEngine() override;

    StreamingAudioPlayer& player() { return *player_; }
    float playbackRate() const { return playbackRate_; }

    // Engine interface.
    bool isSpeaking() const override;
    bool isPaused() const override { return paused_; }
    void speakRuns(const QList<SpeechRun>& runs, float rate) override;
    void pause() override;
    void resume() override;
    void stop() override;
    void prewarm() override {}

    // Cloud read controls.
    std::optional<double> playbackSeconds() const override;
    void applyPlaybackRate(float factor) override;

    // Renders the runs to MP3 blocks without playing them.
    QFuture<QList<QByteArray>> renderAudio(const QList<SpeechRun>& runs, float rate) override;
    // The whole-audio segments of the runs, produced on a worker thread.
    QFuture<QList<CloudAudioSegment>> produceSegments(const QList<SpeechRun>& runs, float rate);

    // Reading: the timeline of the current read and its word reports (exposed for tests).
    const QList<PieceTimeline>& timeline() const { return timeline_; }
    double secondsPerCharacter() const;
    int characterOffset(int piece, double seconds);

    // Read task steps, called on the main thread by the task (public for the task only).
    void setTimeline(const QList<CloudStreamPiece>& pieces, int generation);
    void appendAudio(const QList<PcmBufferPtr>& buffers, const std::optional<QByteArray>& mp3,
                     int piece, int generation);
    void markComplete(int piece, int generation);
    void finishInput(int generation);
    void failAfterStart(int piece, const std::exception_ptr& error, int generation);
    void failBeforeAudio(const std::exception_ptr& error, int generation);
    int generation() const { return generation_; }

protected:
    // Hooks. The producer is made on the main thread at speak time and runs on a worker; the
    // base one produces nothing.
    virtual SegmentProducer segmentProducer();
    // None selects the whole-audio path.
    virtual std::optional<QList<CloudStreamPiece>> streamPieces(const QList<SpeechRun>& runs);
    virtual std::optional<double> outputSampleRate() const { return std::nullopt; }
    virtual double startBufferSeconds() const { return 0.25; }

private:
    void handlePlayerStarted();
    void handlePlayerFinished();
    void failPlayback(const QString& error);
    void resetPlayback();
    std::optional<int> currentPiece();
    void startHighlightTimer();
    void stopHighlightTimer();
    void reportDueWords();
    void flushPiece(int piece);
    void rescaleTimings(int piece);
    double sampleRate() const;
    double elapsed(const PieceTimeline& piece);

    std::unique_ptr<StreamingAudioPlayer> player_;
    float playbackRate_ = 1.0f;
    std::optional<CancelFlag> request_;
    int generation_ = 0;
    bool paused_ = false;
    QList<PieceTimeline> timeline_;
    std::optional<int> currentSegment_;
    int nextWordIndex_ = 0;
    QTimer* highlightTimer_ = nullptr;
    std::optional<std::pair<int, QString>> failureAfterStart_;
};

// The user-facing message of any error a cloud read ends with.
QString cloudErrorMessage(const std::exception_ptr& error);
// Why a cloud voice gave up, as the user is told: sign in again only when no token could be had
// or the proxy refused it.
TTSFailureReason ttsFailureReason(const std::exception_ptr& error);

}  // namespace zeto
