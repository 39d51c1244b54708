#pragma once
#include <QFuture>
#include <QPromise>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "foundation/TimeoutError.h"

namespace zeto {
namespace detail {

template <typename Future>
struct FutureValue;
template <typename T>
struct FutureValue<QFuture<T>> {
    using type = T;
};

// The operation and the timer race; the first to settle the promise wins.
template <typename T>
struct TimeoutRace {
    std::mutex mutex;
    std::condition_variable settledChanged;
    bool settled = false;
    QPromise<T> promise;
    QFuture<T> operation;

    // Runs `finish` only for the first caller; false for the later ones.
    template <typename Finish>
    bool settle(Finish&& finish) {
        QFuture<T> released;
        {
            std::lock_guard lock(mutex);
            if (settled)
                return false;
            settled = true;
            released = std::move(operation);  // the operation's continuation holds this race
            operation = QFuture<T>();
        }
        finish(released);
        promise.finish();
        settledChanged.notify_all();
        return true;
    }
};

}  // namespace detail

// Runs `operation` (a callable returning a QFuture) under a limit: the returned future gets the
// operation's result or error when it ends first, else a TimeoutError carrying `seconds`, and
// the operation is cancelled. The timer does not need the caller's event loop, so the caller may
// block on the result.
template <typename Operation>
auto withTimeout(double seconds, Operation&& operation) {
    using Future = std::invoke_result_t<Operation>;
    using T = typename detail::FutureValue<Future>::type;
    auto race = std::make_shared<detail::TimeoutRace<T>>();
    race->promise.start();
    QFuture<T> result = race->promise.future();

    Future op;
    try {
        op = std::forward<Operation>(operation)();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        race->settle([&](QFuture<T>&) { race->promise.setException(error); });
        return result;
    }
    {
        std::lock_guard lock(race->mutex);
        race->operation = op;
    }
    op.then(QtFuture::Launch::Sync, [race](QFuture<T> done) {
          race->settle([&](QFuture<T>&) {
              try {
                  done.waitForFinished();  // rethrows the operation's error
                  if constexpr (!std::is_void_v<T>) {
                      if (done.resultCount() == 0) {
                          race->promise.future().cancel();
                          return;
                      }
                      race->promise.addResult(done.result());
                  }
              } catch (...) {
                  race->promise.setException(std::current_exception());
              }
          });
      }).onCanceled([race] {
        race->settle([&](QFuture<T>&) { race->promise.future().cancel(); });
    });

    std::thread([race, seconds] {
        {
            std::unique_lock lock(race->mutex);
            const auto settled = [&] { return race->settled; };
            // Beyond a few decades the limit is as good as none (and would overflow the clock).
            if (seconds < 1e9) {
                const auto limit = std::chrono::duration<double>(std::max(0.0, seconds));
                race->settledChanged.wait_for(lock, limit, settled);
            } else {
                race->settledChanged.wait(lock, settled);
            }
            if (race->settled)
                return;
        }
        race->settle([&](QFuture<T>& operation) {
            race->promise.setException(std::make_exception_ptr(TimeoutError(seconds)));
            operation.cancel();
        });
    }).detach();
    return result;
}

}  // namespace zeto
