#pragma once
#include "platform/audio/linux/ThreadedAudioOutput.h"

namespace zeto {

// Plays nothing but consumes frames at real-time rate, so positions and word timing still hold
// where no sound server runs (CI, a machine without audio).
class ClockedNullOutput : public ThreadedAudioOutput {
public:
    ~ClockedNullOutput() override;
    QString name() const override { return QStringLiteral("null"); }

protected:
    bool open(const AudioFormat&) override { return true; }
    void close() override {}
    void drop() override { restartClock(); }
    bool write(const float*, int frames) override {
        paceClocked(frames);
        return true;
    }
    qint64 unheardFrames() override { return clockedUnheardFrames(); }
};

}  // namespace zeto
