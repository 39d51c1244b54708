#pragma once
#include "platform/log/LogSink.h"
#include "platform/log/fake/RecordingLogSink.h"

namespace zeto::test {

// Records every log line from its construction on. Its destructor puts Qt's own handler back, so an
// assertion that returns early never leaves the process logging into a sink that no longer exists.
class ScopedLogSink : public RecordingLogSink {
public:
    ScopedLogSink() { installLogSink(this); }
    ~ScopedLogSink() override { release(); }
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

    // Stops recording before the end of the scope; the lines recorded so far stay.
    void release() {
        if (installed_)
            installLogSink(nullptr);
        installed_ = false;
    }

private:
    bool installed_ = true;
};

}  // namespace zeto::test
