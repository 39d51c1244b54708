#pragma once
#include <optional>
#include <utility>

#include "history/ReadingSourceApp.h"
#include "telemetry/TelemetryReadKind.h"

namespace zeto {

// How the read being started came about, from the command that starts it until the session says
// it began: its generation (work of an earlier one finds itself stale), the kind its usage event
// and history entry name, whether the reading pane must show for it, and which application a
// reread history entry came from. Main thread.
class ReadStart {
public:
    // A new command: what an earlier one left running does nothing.
    int advance() { return ++generation_; }
    int generation() const { return generation_; }
    bool isCurrent(int generation) const { return generation == generation_; }

    // The kind of read the command starts; none for a reread of a history entry or a greeting.
    void name(TelemetryReadKind kind) { kind_ = kind; }
    const std::optional<TelemetryReadKind>& kind() const { return kind_; }
    // Taken once, when the read is recorded as started.
    std::optional<TelemetryReadKind> takeKind() { return std::exchange(kind_, std::nullopt); }

    // A read without word geometry shows the pane though it is off in the settings: asked for
    // before the read begins, in force from its start until the next read's.
    void askForPane(bool wanted) { paneAsked_ = wanted; }
    void readBegan() { paneForced_ = std::exchange(paneAsked_, false); }
    void forcePane() { paneForced_ = true; }
    bool paneForced() const { return paneForced_; }

    void setRereadSource(std::optional<ReadingSourceApp> source) {
        rereadSource_ = std::move(source);
    }
    std::optional<ReadingSourceApp> takeRereadSource() {
        return std::exchange(rereadSource_, std::nullopt);
    }

private:
    int generation_ = 0;
    std::optional<TelemetryReadKind> kind_;
    bool paneAsked_ = false;
    bool paneForced_ = false;
    std::optional<ReadingSourceApp> rereadSource_;
};

}  // namespace zeto
