#pragma once
#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>
#include <variant>

#include "foundation/TTSEngineKind.h"
#include "speech/SpeechRun.h"

namespace zeto {

// What the current read really made audible, for saving it as audio: the cloud MP3 pieces cut to
// the stretch that played, and the on-device runs up to the last word spoken.
class SpokenAudioLog {
public:
    using MP3Provider = std::function<QByteArray()>;

    struct Segment {
        MP3Provider mp3;
        float playbackRate = 1.0f;
        double startSeconds = 0;
        std::optional<double> playedSeconds;  // none while it is still playing
    };

    struct Utterance {
        TTSEngineKind kind = TTSEngineKind::onDevice;
        QList<SpeechRun> runs;
        float rate = 0;
        QList<Segment> segments;
        std::optional<int> spokenThrough;
        bool finished = false;
        bool isCloud() const { return kind != TTSEngineKind::onDevice; }
    };

    struct CloudPiece {
        QByteArray mp3;
        float playbackRate = 1.0f;
        double fromSeconds = 0;
        std::optional<double> playedSeconds;  // none: to the end of the audio
    };
    struct OnDevicePiece {
        QList<SpeechRun> runs;
        float rate = 0;
    };
    using Piece = std::variant<CloudPiece, OnDevicePiece>;

    explicit SpokenAudioLog(bool isEnabled) : isEnabled_(isEnabled) {}

    bool isEnabled() const { return isEnabled_; }
    const QList<Utterance>& utterances() const { return utterances_; }

    void beginUtterance(TTSEngineKind kind, const QList<SpeechRun>& runs, float rate);
    void reset();
    void appendSegment(MP3Provider mp3, float playbackRate);
    void addSegment(const QByteArray& mp3, float playbackRate);
    void noteSpoken(int location, int length);
    void finishUtterance();
    void noteRateChange(float rate, double playedSeconds);
    void notePlayed(std::optional<double> seconds);
    bool isEmpty() const;
    QList<TTSEngineKind> engineKinds() const;
    QList<Piece> pieces(std::optional<double> position) const;
    static QList<SpeechRun> runsSpoken(const QList<SpeechRun>& runs, int offset);

    // Cloud audio the log keeps reachable. A continuous read would otherwise hold every past
    // piece's MP3 for as long as it runs; past this, the oldest utterances are dropped whole, so
    // a save keeps the most recent stretch (about an hour of speech).
    static constexpr qint64 maxRetainedAudioBytes = 64LL * 1024 * 1024;

private:
    static bool hasAudio(const Utterance& utterance);
    void dropOldAudio();

    bool isEnabled_;
    QList<Utterance> utterances_;
};

}  // namespace zeto
