#include "platform/audio/linux/PulseAudioOutput.h"

#include "platform/log/Log.h"
#include "platform/paths/AppModules.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <algorithm>
#include <mutex>

namespace zeto {

namespace {

using Clock = std::chrono::steady_clock;

// libpulse, with libsndfile and the codecs it brings, is opened with the first stream, not by the
// loader before main: the start's first screen plays nothing.
#define ZETO_PULSE_FUNCTIONS(X)              \
    X(pa_context_connect)                    \
    X(pa_context_disconnect)                 \
    X(pa_context_errno)                      \
    X(pa_context_get_state)                  \
    X(pa_context_new)                        \
    X(pa_context_set_state_callback)         \
    X(pa_context_unref)                      \
    X(pa_operation_unref)                    \
    X(pa_stream_connect_playback)            \
    X(pa_stream_flush)                       \
    X(pa_stream_get_buffer_attr)             \
    X(pa_stream_get_latency)                 \
    X(pa_stream_get_state)                   \
    X(pa_stream_new)                         \
    X(pa_stream_set_latency_update_callback) \
    X(pa_stream_set_state_callback)          \
    X(pa_stream_set_underflow_callback)      \
    X(pa_stream_set_write_callback)          \
    X(pa_stream_unref)                       \
    X(pa_stream_writable_size)               \
    X(pa_stream_write)                       \
    X(pa_strerror)                           \
    X(pa_threaded_mainloop_free)             \
    X(pa_threaded_mainloop_get_api)          \
    X(pa_threaded_mainloop_lock)             \
    X(pa_threaded_mainloop_new)              \
    X(pa_threaded_mainloop_start)            \
    X(pa_threaded_mainloop_stop)             \
    X(pa_threaded_mainloop_unlock)

struct Pulse {
#define ZETO_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    ZETO_PULSE_FUNCTIONS(ZETO_PULSE_POINTER)
#undef ZETO_PULSE_POINTER
};

Pulse pulse;

// False with the reason logged (once) when the library cannot be used.
bool pulseLoaded() {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        QString error;
#define ZETO_PULSE_SYMBOL(name) {#name, reinterpret_cast<void**>(&pulse.name)},
        loaded = paths::openSystemLibrary("libpulse.so.0",
                                          {ZETO_PULSE_FUNCTIONS(ZETO_PULSE_SYMBOL)}, error);
#undef ZETO_PULSE_SYMBOL
        if (!loaded)
            qCWarning(log::tts(), "PulseAudio cannot be loaded: %s", qUtf8Printable(error));
    });
    return loaded;
}

// The main loop's lock for a scope; its callbacks run only while nobody holds it.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pulse.pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pulse.pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

}  // namespace

PulseAudioOutput::~PulseAudioOutput() {
    stop();
}

template <typename Ready>
bool PulseAudioOutput::waitLocked(Ready ready, Clock::duration silence) {
    auto deadline = Clock::now() + silence;
    for (;;) {
        if (ready())
            return true;
        std::unique_lock lock(changeMutex_);
        if (interrupted_ || Clock::now() >= deadline)
            return false;
        // Taken while the main loop is still locked, so no change after `ready` goes unseen.
        const quint64 seen = changeCount_;
        pulse.pa_threaded_mainloop_unlock(loop_);
        changes_.wait_until(lock, deadline, [&] { return changeCount_ != seen || interrupted_; });
        if (changeCount_ != seen)
            deadline = Clock::now() + silence;
        lock.unlock();
        pulse.pa_threaded_mainloop_lock(loop_);
    }
}

void PulseAudioOutput::changed() {
    {
        std::lock_guard lock(changeMutex_);
        ++changeCount_;
    }
    changes_.notify_all();
}

void PulseAudioOutput::contextChanged(pa_context*, void* self) {
    static_cast<PulseAudioOutput*>(self)->changed();
}

void PulseAudioOutput::streamChanged(pa_stream*, void* self) {
    static_cast<PulseAudioOutput*>(self)->changed();
}

void PulseAudioOutput::streamWritable(pa_stream*, size_t, void* self) {
    static_cast<PulseAudioOutput*>(self)->changed();
}

void PulseAudioOutput::streamUnderflow(pa_stream*, void* self) {
    auto* output = static_cast<PulseAudioOutput*>(self);
    std::lock_guard lock(output->changeMutex_);
    // A stream being stopped runs dry by design: only gaps while it played count.
    if (!output->interrupted_)
        ++output->underflows_;
}

void PulseAudioOutput::interrupt() {
    {
        std::lock_guard lock(changeMutex_);
        interrupted_ = true;
    }
    changes_.notify_all();
}

bool PulseAudioOutput::connected() const {
    return pulse.pa_context_get_state(context_) == PA_CONTEXT_READY && stream_ &&
           pulse.pa_stream_get_state(stream_) == PA_STREAM_READY;
}

bool PulseAudioOutput::open(const AudioFormat& format) {
    {
        std::lock_guard lock(changeMutex_);
        interrupted_ = false;
    }
    writtenAtDrop_ = 0;
    return connect(format);
}

bool PulseAudioOutput::reopen(const AudioFormat& format) {
    // An interrupt already given stays in force: a stop never waits for the new connection.
    close();
    writtenAtDrop_ = written_;
    return connect(format);
}

bool PulseAudioOutput::connect(const AudioFormat& format) {
    underflows_ = 0;
    if (!pulseLoaded())
        return false;
    loop_ = pulse.pa_threaded_mainloop_new();
    if (!loop_)
        return false;
    context_ = pulse.pa_context_new(pulse.pa_threaded_mainloop_get_api(loop_), "ZetoReader");
    Opening outcome = Opening::refused;
    if (context_) {
        pulse.pa_context_set_state_callback(context_, &PulseAudioOutput::contextChanged, this);
        if (pulse.pa_context_connect(context_, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0) {
            LoopLock lock(loop_);
            if (pulse.pa_threaded_mainloop_start(loop_) >= 0)
                outcome = openStream(format);
        }
    }
    if (outcome == Opening::silent)
        qCWarning(log::tts(), "PulseAudio did not answer: silent for %lld s; no stream opened",
                  qlonglong(connectLimit.count()));
    else if (outcome == Opening::refused)
        qCDebug(log::tts(), "PulseAudio stream not opened: %s",
                context_ ? pulse.pa_strerror(pulse.pa_context_errno(context_)) : "no context");
    if (outcome != Opening::opened)
        close();
    return outcome == Opening::opened;
}

PulseAudioOutput::Opening PulseAudioOutput::openStream(const AudioFormat& format) {
    const bool settled = waitLocked(
        [&] {
            const pa_context_state_t state = pulse.pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        connectLimit);
    if (!settled)
        return Opening::silent;
    if (pulse.pa_context_get_state(context_) != PA_CONTEXT_READY)
        return Opening::refused;

    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = uint32_t(format.sampleRate);
    spec.channels = uint8_t(format.channels);
    const uint32_t bytesPerFrame = uint32_t(format.channels) * sizeof(float);
    // About 20 ms in the server and its sink together, which the server splits about 15 ms to the
    // stream and 5 ms to a request: audio written is heard that much later, and the first word of a
    // read waits behind no more. At 15 ms a loaded machine's null sink ran dry; at 20 ms it did
    // not.
    pa_buffer_attr attributes{};
    attributes.maxlength = uint32_t(-1);
    attributes.tlength = uint32_t(format.sampleRate) / 50 * bytesPerFrame;
    attributes.prebuf = uint32_t(-1);
    attributes.minreq = uint32_t(-1);
    attributes.fragsize = uint32_t(-1);
    stream_ = pulse.pa_stream_new(context_, "Speech", &spec, nullptr);
    if (!stream_)
        return Opening::refused;
    pulse.pa_stream_set_state_callback(stream_, &PulseAudioOutput::streamChanged, this);
    pulse.pa_stream_set_write_callback(stream_, &PulseAudioOutput::streamWritable, this);
    pulse.pa_stream_set_underflow_callback(stream_, &PulseAudioOutput::streamUnderflow, this);
    // Timing answers come at least every 1.5 s from a live server, even when its sink is slow to
    // ask for more.
    pulse.pa_stream_set_latency_update_callback(stream_, &PulseAudioOutput::streamChanged, this);
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_ADJUST_LATENCY |
                                         PA_STREAM_AUTO_TIMING_UPDATE);
    if (pulse.pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) <
        0)
        return Opening::refused;
    const bool ready = waitLocked(
        [&] {
            const pa_stream_state_t state = pulse.pa_stream_get_state(stream_);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        connectLimit);
    if (!ready)
        return Opening::silent;
    if (!connected())
        return Opening::refused;
    if (const pa_buffer_attr* got = pulse.pa_stream_get_buffer_attr(stream_)) {
        const double msPerByte = 1000.0 / (double(format.sampleRate) * bytesPerFrame);
        qCDebug(log::tts(), "PulseAudio stream: target %.1f ms, prebuffer %.1f ms, request %.1f ms",
                got->tlength * msPerByte, got->prebuf * msPerByte, got->minreq * msPerByte);
    }
    return Opening::opened;
}

void PulseAudioOutput::close() {
    if (!loop_)
        return;
    // With the loop stopped no callback runs; nothing below waits on the server.
    pulse.pa_threaded_mainloop_stop(loop_);
    if (stream_) {
        // Each one is a gap the listener heard: the buffer was too short for this machine.
        qCDebug(log::tts(), "PulseAudio stream closed after %.1f s with %d underruns",
                double(written_) / std::max(format_.sampleRate, 1), underflows_);
        pulse.pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_) {
        pulse.pa_context_disconnect(context_);
        pulse.pa_context_unref(context_);
        context_ = nullptr;
    }
    pulse.pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void PulseAudioOutput::drop() {
    {
        LoopLock lock(loop_);
        // Not waited for: the server flushes before it takes what is written after.
        if (pa_operation* operation = pulse.pa_stream_flush(stream_, nullptr, nullptr))
            pulse.pa_operation_unref(operation);
    }
    writtenAtDrop_ = written_;
}

bool PulseAudioOutput::write(const float* interleaved, int frames) {
    const size_t frameBytes = size_t(format_.channels) * sizeof(float);
    const char* bytes = reinterpret_cast<const char*>(interleaved);
    size_t left = size_t(frames) * frameBytes;
    LoopLock lock(loop_);
    while (left > 0) {
        size_t room = 0;
        const bool ready = waitLocked(
            [&] {
                if (!connected())
                    return true;
                room = pulse.pa_stream_writable_size(stream_);
                return room > 0 && room != size_t(-1);
            },
            stallLimit);
        if (!connected()) {
            qCWarning(log::tts(), "PulseAudio went away: %s",
                      pulse.pa_strerror(pulse.pa_context_errno(context_)));
            return false;
        }
        if (!ready) {
            {
                std::lock_guard change(changeMutex_);
                // Stopping: what is left would be dropped anyway.
                if (interrupted_)
                    return true;
            }
            qCWarning(log::tts(), "PulseAudio stopped answering: silent for %lld s",
                      qlonglong(stallLimit.count()));
            return false;
        }
        const size_t take =
            std::clamp(std::min(room, left) / frameBytes * frameBytes, frameBytes, left);
        if (pulse.pa_stream_write(stream_, bytes, take, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            qCWarning(log::tts(), "PulseAudio write failed: %s",
                      pulse.pa_strerror(pulse.pa_context_errno(context_)));
            return false;
        }
        bytes += take;
        left -= take;
    }
    return true;
}

qint64 PulseAudioOutput::unheardFrames() {
    pa_usec_t latency = 0;
    int negative = 0;
    bool known = false;
    {
        LoopLock lock(loop_);
        known = pulse.pa_stream_get_latency(stream_, &latency, &negative) >= 0;
    }
    // Until the server has told where it is (after a start or a flush), nothing written since
    // then counts as heard.
    if (!known)
        return written_ - writtenAtDrop_;
    if (negative)
        return 0;
    return qint64(latency) * format_.sampleRate / 1000000;
}

}  // namespace zeto
