#include "platform/audio/linux/ClockedNullOutput.h"

namespace zeto {

namespace {
// Like a device, stay one block ahead of what is being heard.
constexpr int leadBlocks = 1;
}  // namespace

ClockedNullOutput::~ClockedNullOutput() {
    stop();
}

bool ClockedNullOutput::open(const AudioFormat&) {
    origin_ = std::chrono::steady_clock::now();
    originFrame_ = 0;
    return true;
}

qint64 ClockedNullOutput::heardAt(std::chrono::steady_clock::time_point when) const {
    const double seconds = std::chrono::duration<double>(when - origin_).count();
    return originFrame_ + qint64(seconds * format_.sampleRate);
}

void ClockedNullOutput::drop() {
    // Nothing waits in a device: restart the clock at what was written.
    origin_ = std::chrono::steady_clock::now();
    originFrame_ = written_;
}

bool ClockedNullOutput::write(const float*, int frames) {
    const qint64 lead = qint64(leadBlocks) * format_.sampleRate * blockMilliseconds / 1000;
    const qint64 due = written_ + frames - lead - originFrame_;
    const auto deadline =
        origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                      std::chrono::duration<double>(double(due) / format_.sampleRate));
    const auto now = std::chrono::steady_clock::now();
    if (heardAt(now) > written_ + frames) {
        // The thread fell behind (a stalled machine): do not rush to catch up.
        origin_ = now;
        originFrame_ = written_;
    }
    sleepUntil(deadline);
    return true;
}

qint64 ClockedNullOutput::unheardFrames() {
    return written_ - heardAt(std::chrono::steady_clock::now());
}

}  // namespace zeto
