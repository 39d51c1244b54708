#pragma once
#include "platform/audio/AudioConverter.h"
#include "platform/audio/AudioPlayerNode.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zeto {

// Plays PCM that arrives piece by piece on one timeline of frames: starts once enough is
// buffered, holds in an underrun when the download falls behind, resumes after a larger buffer,
// and finds the end twice over (an end marker and a watchdog). Main thread only.
class StreamingAudioPlayer : public QObject {
public:
    explicit StreamingAudioPlayer(AudioOutputKind output = AudioOutputKind::automatic,
                                  QObject* parent = nullptr);
    ~StreamingAudioPlayer() override;

    std::function<void()> onStarted;
    std::function<void()> onFinished;
    std::function<void(const QString& error)> onFailure;

    // Applied by the next configure that rebuilds the graph.
    bool isMuted = false;
    // Applied at the next start check.
    double startBufferAtNormalSpeed = 0.25;
    static constexpr double endMarkerGrace = 0.75;

    // False with the error when the output cannot start; the format then stays as it was.
    bool configure(const AudioFormat& format, QString* error = nullptr);
    bool enqueue(const QList<PcmBufferPtr>& buffers, QString* error = nullptr);
    void endOfInput();
    qint64 currentFrame();
    void pause();
    void resume();
    void setRate(float rate);
    void reset();
    // The output device changed and the output stopped: restart and carry on at the play head.
    void handleConfigurationChange();

    float rate() const { return rate_; }
    const std::optional<AudioFormat>& format() const { return format_; }
    bool hasStarted() const { return hasStarted_; }
    bool isPaused() const { return isPaused_; }
    bool underrun() const { return underrun_; }
    bool finished() const { return finished_; }
    qint64 appendedFrames() const { return appendedFrames_; }
    AudioPlayerNode& node() { return *node_; }

private:
    struct Pending {
        qint64 start;
        PcmBufferPtr buffer;
    };

    std::optional<qint64> nodePosition() const;
    void startIfBuffered();
    void enterUnderrun();
    void scheduleEndMarker();
    void endMarkerPlayed(int epoch);
    void finish();
    void startMonitor();
    void stopMonitor();
    void checkEnd();
    void schedulePending(qint64 from);
    void reschedule(qint64 from);
    static PcmBufferPtr bufferTail(const PcmBuffer& buffer, qint64 offset);
    // Null when the buffer cannot be converted.
    PcmBufferPtr convertIfNeeded(const PcmBufferPtr& buffer);
    double seconds(qint64 frames) const;

    float rate_ = 1.0f;
    std::optional<AudioFormat> format_;
    bool isPaused_ = false;
    bool hasStarted_ = false;
    qint64 appendedFrames_ = 0;
    std::unique_ptr<AudioPlayerNode> node_;
    QList<Pending> pending_;
    qint64 timelineBase_ = 0;
    qint64 lastPosition_ = 0;
    bool inputFinished_ = false;
    bool underrun_ = false;
    bool finished_ = false;
    std::optional<std::chrono::steady_clock::time_point> endReachedAt_;
    QTimer* monitor_ = nullptr;
    int scheduleEpoch_ = 0;
    std::optional<AudioConverter> converter_;
};

}  // namespace zeto
