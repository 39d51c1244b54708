#pragma once
#include "platform/audio/linux/ThreadedAudioOutput.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace zeto {

// A playback stream on the desktop's PulseAudio server (PipeWire serves the same protocol). No
// wait on the server is open-ended: one that falls silent (frozen, stopped by a signal) fails
// opening after a bounded wait, hands playback to the clock, and never holds up stop.
class PulseAudioOutput : public ThreadedAudioOutput {
public:
    ~PulseAudioOutput() override;
    QString name() const override { return QStringLiteral("PulseAudio"); }

protected:
    bool open(const AudioFormat& format) override;
    void close() override;
    void drop() override;
    bool write(const float* interleaved, int frames) override;
    qint64 unheardFrames() override;
    void interrupt() override;
    bool reopen(const AudioFormat& format) override;

private:
    // How long the server may say nothing before it counts as gone. A local one answers in
    // milliseconds, and while playing sends timing answers at least every 1.5 s even when its
    // sink asks for no audio (a null sink may not for 2 s).
    static constexpr std::chrono::seconds connectLimit{2};
    static constexpr std::chrono::seconds stallLimit{3};

    enum class Opening { opened, refused, silent };
    bool connect(const AudioFormat& format);
    // With the main loop locked and running.
    Opening openStream(const AudioFormat& format);
    // With the main loop locked: waits until `ready`, an interrupt, or `silence` without a word
    // from the server, and tells whether `ready` holds.
    template <typename Ready>
    bool waitLocked(Ready ready, std::chrono::steady_clock::duration silence);
    // Main-loop thread: something changed that a wait may be waiting for.
    void changed();
    static void contextChanged(pa_context*, void* self);
    static void streamChanged(pa_stream*, void* self);
    static void streamWritable(pa_stream*, size_t, void* self);
    static void streamUnderflow(pa_stream*, void* self);
    bool connected() const;

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    qint64 writtenAtDrop_ = 0;
    // Main-loop thread, under `changeMutex_`; read once the loop has stopped.
    int underflows_ = 0;

    std::mutex changeMutex_;
    std::condition_variable changes_;
    quint64 changeCount_ = 0;
    bool interrupted_ = false;
};

}  // namespace zeto
