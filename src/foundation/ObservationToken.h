#pragma once
#include <functional>
#include <utility>

namespace zeto {

// Keeps an observation alive; cancelling (or destroying) it removes the observer. Cancelling twice
// is harmless.
class ObservationToken {
public:
    explicit ObservationToken(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
    ~ObservationToken() { cancel(); }
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;

    void cancel() {
        if (auto cancel = std::exchange(cancel_, nullptr))
            cancel();
    }

private:
    std::function<void()> cancel_;
};

}  // namespace zeto
