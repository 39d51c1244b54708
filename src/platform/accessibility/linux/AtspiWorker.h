#pragma once
#include <algorithm>
#include <atomic>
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

    // Runs `job` on the worker and waits up to `waitMs` for its result; nothing after that. A
    // job whose caller gave up before it started does not run; one that is running can ask
    // `abandoned` to stop early. Whatever a job uses, it must hold: it may outlive the wait.
    template <class R>
    std::optional<R> call(std::function<R()> job, int waitMs) {
        if (std::this_thread::get_id() == thread_.get_id())
            return job();
        auto promise = std::make_shared<std::promise<R>>();
        auto gaveUp = std::make_shared<std::atomic<bool>>(false);
        std::future<R> result = promise->get_future();
        post([promise, gaveUp, job = std::move(job)] {
            if (gaveUp->load()) {
                promise->set_value(R{});
                return;
            }
            current_ = gaveUp.get();
            promise->set_value(job());
            current_ = nullptr;
        });
        if (result.wait_for(std::chrono::milliseconds(std::max(waitMs, 0))) !=
            std::future_status::ready) {
            gaveUp->store(true);
            return std::nullopt;
        }
        return result.get();
    }

    // On the worker: the caller of the job that is running no longer waits for it.
    static bool abandoned() { return current_ && current_->load(); }

private:
    void loop();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::thread thread_;
    static thread_local std::atomic<bool>* current_;
};

}  // namespace zeto::accessibility
