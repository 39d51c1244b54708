#pragma once
#include "platform/speech/SpeechVoice.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zeto {

// A word event of a synthesis job: its first sample (counted from the job's first sample) and
// its range in the job's text, in UTF-16 units.
struct EspeakWord {
    qint64 sample = 0;
    int location = 0;
    int length = 0;
};

struct EspeakJob {
    QString text;
    QString voiceIdentifier;
    float rate = 0.5f;
    // Checked before and during synthesis; true aborts the job at once.
    std::function<bool()> cancelled;
    // Mono 16-bit samples as they are made; `first` is the index of samples[0] within the job.
    std::function<void(const short* samples, int count, qint64 first,
                       const std::vector<EspeakWord>& words)>
        audio;
    std::function<void(bool completed)> done;
};

// libespeak-ng is process-global: this one thread owns it and runs every job, in order.
class EspeakWorker {
public:
    static EspeakWorker& shared();
    ~EspeakWorker();

    int sampleRate();
    QList<SpeechVoice> voices();
    void submit(EspeakJob job);

private:
    EspeakWorker();
    void run();
    // The sample rate is known once the library has started; the voices once they are listed,
    // which takes as long again and which the first job's output need not wait for.
    void waitStarted();
    void waitReady();
    void synthesize(EspeakJob& job);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<EspeakJob> jobs_;
    bool started_ = false;
    bool ready_ = false;
    bool quit_ = false;
    int sampleRate_ = 0;
    QList<SpeechVoice> voices_;
    // The voice and speed espeak-ng was last given; the worker thread's alone.
    QByteArray voiceSet_;
    int wordsPerMinuteSet_ = -1;
    std::thread thread_;
};

}  // namespace zeto
