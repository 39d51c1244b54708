#pragma once
#include "platform/audio/linux/ThreadedAudioOutput.h"

struct pa_simple;

namespace zeto {

// A playback stream on the desktop's PulseAudio server (PipeWire serves the same protocol).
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

private:
    pa_simple* stream_ = nullptr;
};

}  // namespace zeto
