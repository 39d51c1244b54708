/*
 * Runs posted jobs one at a time on a single thread, in queue order; destruction sets the stop
 * flag, wakes the thread and joins it after the remaining jobs have run.
 */
#include "platform/accessibility/linux/AtspiWorker.h"

namespace zeto::accessibility {

thread_local std::atomic<bool>* AtspiWorker::current_ = nullptr;

AtspiWorker::AtspiWorker() : thread_([this] { loop(); }) {}

AtspiWorker::~AtspiWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void AtspiWorker::post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void AtspiWorker::loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;  // stopping, nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so a job may itself post another without deadlock.
        job();
    }
}

}  // namespace zeto::accessibility
