#pragma once
#include <atomic>
#include <functional>
#include <memory>

namespace zeto {

// A cancellation signal shared between the one who starts work and the work itself. Copies share
// the flag; waits that take one give up soon after it is raised.
class CancelFlag {
public:
    CancelFlag() : state_(std::make_shared<State>()) {}
    void cancel() const { state_->cancelled.store(true); }
    bool isCancelled() const {
        return state_->cancelled.load() || (state_->alsoWhen && state_->alsoWhen());
    }
    // Also counts as cancelled whenever `condition` holds (a task's own cancellation). Set it
    // before the flag is shared with other threads; the condition must be thread-safe.
    void cancelledAlsoWhen(std::function<bool()> condition) const {
        state_->alsoWhen = std::move(condition);
    }

private:
    struct State {
        std::atomic<bool> cancelled{false};
        std::function<bool()> alsoWhen;
    };
    std::shared_ptr<State> state_;
};

}  // namespace zeto
