#pragma once
#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <type_traits>
#include <utility>

namespace zeto {

// Hands a finished future's value to `handler` on `context`'s thread, always from its event loop.
// A plain `then(context, …)` calls the handler at once when the future is already done, inside
// the caller's own code: a caller that updates its state after starting the work then overwrites
// the finished state. Nothing runs once `context` is gone, nor for a failed or cancelled run.
template <typename T, typename Handler>
void onFinished(QFuture<T> future, QObject* context, Handler&& handler) {
    future.then(context, [guard = QPointer<QObject>(context),
                          handler = std::forward<Handler>(handler)](QFuture<T> done) mutable {
        if (!guard || done.isCanceled())  // a failed or cancelled run has no value to hand on
            return;
        QMetaObject::invokeMethod(
            guard.data(),
            [done = std::move(done), handler = std::move(handler)]() mutable {
                if constexpr (std::is_void_v<T>)
                    handler();
                else
                    handler(done.result());
            },
            Qt::QueuedConnection);
    });
}

}  // namespace zeto
