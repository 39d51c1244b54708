/*
 * Turns each utterance into one job for the shared espeak-ng worker and passes its samples on as
 * PCM buffers. Each job shares a stop flag with this object, which keeps only the newest; the
 * job's callbacks hold the flag themselves and never touch the object, so they may outlive it.
 */
#include "platform/speech/SpeechBufferSynthesizer.h"

#include "platform/speech/linux/EspeakWorker.h"

#include <atomic>
#include <mutex>

namespace zeto {

namespace {

class EspeakBufferSynthesizer : public SpeechBufferSynthesizer {
public:
    ~EspeakBufferSynthesizer() override { stopWriting(); }

    void write(const SpeechUtterance& utterance, BufferCallback callback) override {
        // One flag per utterance, so stopping one never reaches a later one.
        auto stopped = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard lock(mutex_);
            // A new write abandons the one before it, whose job sees its own flag raised.
            if (current_)
                current_->store(true);
            current_ = stopped;
        }
        const int rate = EspeakWorker::shared().sampleRate();
        if (rate <= 0) {
            callback(nullptr);
            return;
        }
        // Both job callbacks share this one callable, so any state it carries is common to the
        // audio and the end.
        auto sink = std::make_shared<BufferCallback>(std::move(callback));
        EspeakJob job;
        job.text = utterance.text;
        job.voiceIdentifier = utterance.voiceIdentifier;
        job.rate = utterance.rate;
        job.cancelled = [stopped] { return stopped->load(); };
        job.audio = [stopped, sink, rate](const short* samples, int count, qint64,
                                          const std::vector<EspeakWord>&) {
            // An empty block is held back because a buffer of zero frames would tell the receiver
            // that the utterance has ended.
            if (count > 0 && !stopped->load())
                (*sink)(PcmBuffer::fromInt16(rate, samples, count));
        };
        job.done = [stopped, sink, rate](bool completed) {
            // A stopped utterance gets neither the closing empty buffer nor the null of a failure.
            if (stopped->load())
                return;
            (*sink)(completed ? PcmBuffer::make(AudioFormat{rate, 1}, 0) : nullptr);
        };
        EspeakWorker::shared().submit(std::move(job));
    }

    void stopWriting() override {
        std::lock_guard lock(mutex_);
        if (current_)
            current_->store(true);
        current_.reset();
    }

private:
    std::mutex mutex_;
    std::shared_ptr<std::atomic<bool>> current_;
};

}  // namespace

std::unique_ptr<SpeechBufferSynthesizer> makeSpeechBufferSynthesizer() {
    return std::make_unique<EspeakBufferSynthesizer>();
}

}  // namespace zeto
