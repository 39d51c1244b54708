#pragma once
#include "platform/audio/linux/ThreadedAudioOutput.h"

#include <chrono>

namespace zeto {

// Plays nothing but consumes frames at real-time rate, so positions and word timing still hold
// where no sound server runs (CI, a machine without audio).
class ClockedNullOutput : public ThreadedAudioOutput {
public:
    ~ClockedNullOutput() override;
    QString name() const override { return QStringLiteral("null"); }

protected:
    bool open(const AudioFormat& format) override;
    void close() override {}
    void drop() override;
    bool write(const float* interleaved, int frames) override;
    qint64 unheardFrames() override;

private:
    qint64 heardAt(std::chrono::steady_clock::time_point when) const;

    std::chrono::steady_clock::time_point origin_;
    qint64 originFrame_ = 0;
};

}  // namespace zeto
