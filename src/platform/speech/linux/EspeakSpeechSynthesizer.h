#pragma once
#include "platform/audio/AudioPlayerNode.h"
#include "platform/speech/SpeechSynthesizer.h"
#include "platform/speech/linux/EspeakWorker.h"

#include <QList>
#include <QObject>
#include <QPair>

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zeto {

// Utterances synthesised by the shared espeak-ng worker and played through a node of our own.
// Audio is scheduled as it is made; word, start and finish events are marks in the schedule, so
// they reach the delegate (on the audio thread) when that audio is heard. A failure reaches it at
// once, on the synthesiser's own thread.
//
// A text is synthesised a piece (a sentence, or part of a very long one) at a time, and the next
// piece waits while more than `kAheadSeconds` of audio are queued: a book-length text costs the
// memory of half a minute of audio, and the shared worker stays free for others in between.
class EspeakSpeechSynthesizer : public QObject, public SpeechSynthesizer {
public:
    static constexpr double kAheadSeconds = 30;
    static constexpr int kPieceLength = 1000;

    // Where `text` is cut into pieces of at most `maxLength` UTF-16 units, as (start, length)
    // pairs that cover it in order: at sentence ends, else at the last word boundary that fits,
    // else at `maxLength` (never inside a surrogate pair). An empty text is one empty piece.
    static QList<QPair<int, int>> pieces(const QString& text, int maxLength = kPieceLength);

    // One buffer of a job's audio (`first` being the index of its first sample in the job): while
    // `beforeFirstSound`, the silence before its first audible sample is cut (`skipped` samples);
    // `marks` holds, for each word, the sample of what is left where its mark goes.
    struct BufferCut {
        int skipped = 0;
        std::vector<int> marks;
    };
    static BufferCut cutOpeningSilence(const short* samples, int count, qint64 first,
                                       const std::vector<EspeakWord>& words,
                                       bool* beforeFirstSound);

    explicit EspeakSpeechSynthesizer(AudioOutputKind output);
    ~EspeakSpeechSynthesizer() override;

    void setDelegate(SpeechSynthesizerDelegate* delegate) override;
    void speak(const SpeechUtterancePtr& utterance) override;
    void stopSpeakingImmediately() override;
    void pauseAtWordBoundary() override;
    void continueSpeaking() override;
    bool isSpeaking() const override;
    bool isPaused() const override;

    // Frames of silence played before the first audible one since the last stop or start of a
    // request (the primer's delay and what of espeak-ng's opening silence is left); none until a
    // sound has played.
    std::optional<qint64> framesBeforeFirstSound() const;
    // Filler the output wrote since it opened before the first scheduled frame; none until one
    // has been written.
    std::optional<qint64> outputFillerBeforeFirstFrame() const;

private:
    // State shared with the worker and the audio thread; outlives this object while they hold it.
    struct Shared;
    void synthesizeNext();
    static void synthesizePiece(const std::shared_ptr<Shared>& shared, quint64 generation);

    std::shared_ptr<Shared> shared_;
};

}  // namespace zeto
