#pragma once
#include <atomic>
#include <memory>

namespace zeto {

// A cancellation signal shared between the one who starts work and the work itself. Copies share
// the flag; waits that take one give up soon after it is raised.
class CancelFlag {
public:
    CancelFlag() : state_(std::make_shared<std::atomic<bool>>(false)) {}
    void cancel() const { state_->store(true); }
    bool isCancelled() const { return state_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> state_;
};

}  // namespace zeto
