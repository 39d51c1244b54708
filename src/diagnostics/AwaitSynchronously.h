#pragma once
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "app/foundation/TimeoutError.h"

namespace zeto {

namespace detail {
template <typename T>
struct AwaitBox {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
};
}  // namespace detail

// Runs blocking work on a thread of its own and waits for it as a synchronous call would:
// returns its value or rethrows its error. The wait ends at `deadlineSeconds` with a
// TimeoutError (the work then finishes unobserved). On the main thread the event loop keeps
// running meanwhile, so work whose callbacks need the main thread cannot deadlock the wait.
template <typename Operation>
auto awaitSynchronously(Operation operation, double deadlineSeconds = 60.0)
    -> std::invoke_result_t<Operation> {
    using T = std::invoke_result_t<Operation>;
    auto box = std::make_shared<detail::AwaitBox<T>>();
    std::thread([box, operation = std::move(operation)]() mutable {
        std::exception_ptr error;
        try {
            if constexpr (std::is_void_v<T>) {
                operation();
            } else {
                auto result = operation();
                std::lock_guard lock(box->mutex);
                box->value.emplace(std::move(result));
            }
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(box->mutex);
        box->error = error;
        box->done = true;
        box->finished.notify_all();
    }).detach();

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(std::max(0.0, deadlineSeconds)));
    const bool pumpEvents =
        QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    std::unique_lock lock(box->mutex);
    while (!box->done) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            throw TimeoutError(deadlineSeconds);
        if (!pumpEvents) {
            box->finished.wait_until(lock, deadline);
            continue;
        }
        box->finished.wait_for(lock, std::chrono::milliseconds(5));
        if (box->done)
            break;
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        lock.lock();
    }
    if (box->error)
        std::rethrow_exception(box->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*box->value);
}

}  // namespace zeto
