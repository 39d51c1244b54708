#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace zeto::accessibility {

// The one thread that makes every libatspi call (the library is not thread-safe).
class AtspiWorker {
public:
    AtspiWorker();
    ~AtspiWorker();
    AtspiWorker(const AtspiWorker&) = delete;
    AtspiWorker& operator=(const AtspiWorker&) = delete;

    void post(std::function<void()> job);

    // Runs `job` on the worker and waits up to `waitMs` for its result; nothing after that.
    template <class R>
    std::optional<R> call(std::function<R()> job, int waitMs) {
        if (std::this_thread::get_id() == thread_.get_id())
            return job();
        auto promise = std::make_shared<std::promise<R>>();
        std::future<R> result = promise->get_future();
        post([promise, job = std::move(job)] { promise->set_value(job()); });
        if (result.wait_for(std::chrono::milliseconds(waitMs)) != std::future_status::ready)
            return std::nullopt;
        return result.get();
    }

private:
    void loop();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace zeto::accessibility
