#pragma once
#include "platform/speech/SpeechBufferSynthesizer.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zeto {

// What a scripted synthesiser does with each utterance.
struct SpeechBufferScript {
    int sampleRate = 22050;
    int buffersPerUtterance = 3;
    int framesPerBuffer = 2205;
    // False: the final empty buffer never comes.
    bool finishes = true;
    // Hands over its buffers even after stopWriting, like a synthesiser that is not told.
    bool ignoresStop = false;
    // Buffers handed over after a stop (or, never finishing, after the last one).
    int lateBuffers = 0;
    // Null buffer instead of audio: the synthesiser failed.
    bool fails = false;
};

// What scripted synthesisers were asked to write; shared, so that it outlives them.
struct SpeechBufferRecord {
    mutable std::mutex mutex;
    QList<QString> texts;
    QList<QString> voices;
    QList<float> rates;
};

// Writes a tone for every utterance from a thread of its own, as a real synthesiser calls back.
// It can be told never to finish, and to go on handing buffers over after it was stopped.
class ScriptedSpeechBufferSynthesizer : public SpeechBufferSynthesizer {
public:
    using Script = SpeechBufferScript;

    explicit ScriptedSpeechBufferSynthesizer(
        Script script = {},
        std::shared_ptr<SpeechBufferRecord> record = std::make_shared<SpeechBufferRecord>())
        : script_(script), record_(std::move(record)) {}
    ~ScriptedSpeechBufferSynthesizer() override {
        stopWriting();
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    void write(const SpeechUtterance& utterance, BufferCallback callback) override {
        {
            std::lock_guard lock(record_->mutex);
            record_->texts.append(utterance.text);
            record_->voices.append(utterance.voiceIdentifier);
            record_->rates.append(utterance.rate);
        }
        {
            std::lock_guard lock(mutex_);
            stopped_ = false;
        }
        threads_.emplace_back([this, callback = std::move(callback)] { deliver(callback); });
    }

    void stopWriting() override {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
            ++stops_;
        }
        changed_.notify_all();
    }

    const std::shared_ptr<SpeechBufferRecord>& record() const { return record_; }
    int lateBuffersHandedOver() const { return late_.load(); }

    static PcmBufferPtr tone(int sampleRate, int frames) {
        auto buffer = PcmBuffer::make(AudioFormat{sampleRate, 1}, frames);
        for (int i = 0; i < frames; ++i)
            buffer->channels[0][size_t(i)] =
                0.4f * float(std::sin(2 * M_PI * 440.0 * i / sampleRate));
        return buffer;
    }

private:
    void deliver(const BufferCallback& callback) {
        if (script_.fails) {
            callback(nullptr);
            return;
        }
        for (int i = 0; i < script_.buffersPerUtterance; ++i) {
            if (isStopped() && !script_.ignoresStop)
                return;
            callback(tone(script_.sampleRate, script_.framesPerBuffer));
        }
        if (script_.finishes) {
            if (!isStopped() || script_.ignoresStop)
                callback(PcmBuffer::make(AudioFormat{script_.sampleRate, 1}, 0));
            return;
        }
        if (script_.lateBuffers > 0) {
            // A runaway synthesis: it wakes after the caller gave up and still calls back.
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return stopped_ || released_; });
            lock.unlock();
            for (int i = 0; i < script_.lateBuffers; ++i) {
                late_.fetch_add(1);
                callback(tone(script_.sampleRate, script_.framesPerBuffer));
            }
        }
    }

    bool isStopped() const {
        std::lock_guard lock(mutex_);
        return stopped_;
    }

    const Script script_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopped_ = false;
    bool released_ = false;
    int stops_ = 0;
    std::atomic<int> late_ = 0;
    std::shared_ptr<SpeechBufferRecord> record_;
    std::vector<std::thread> threads_;
};

}  // namespace zeto
