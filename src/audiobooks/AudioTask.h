#pragma once
#include "platform/http/CancelFlag.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <QtConcurrent>

#include <exception>
#include <type_traits>

namespace zeto {

// Runs long audio work as an asynchronous task on the shared pool. The work gets a flag that is
// raised when the future is cancelled; a cancelled future holds no result and no error (the
// caller reads isCanceled()), any other failure is the work's own exception.
template <typename Work>
auto runAudioTask(Work work) {
    using T = std::invoke_result_t<Work, const CancelFlag&>;
    return QtConcurrent::run(
        QThreadPool::globalInstance(), [work = std::move(work)](QPromise<T>& promise) mutable {
            CancelFlag cancel;
            cancel.cancelledAlsoWhen([&promise] { return promise.isCanceled(); });
            try {
                if constexpr (std::is_void_v<T>)
                    work(cancel);
                else
                    promise.addResult(work(cancel));
            } catch (...) {
                promise.setException(std::current_exception());
            }
        });
}

}  // namespace zeto
