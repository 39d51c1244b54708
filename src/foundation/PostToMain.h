#pragma once
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <memory>
#include <utility>

namespace zeto {

// Runs `work(target)` on the main thread's event loop, if `target` still exists by then: for
// results that a worker thread hands back to an object it does not own.
template <typename T, typename Work>
void postToMain(QPointer<T> target, Work&& work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, work = std::forward<Work>(work)]() mutable {
            if (target)
                work(*target);
        },
        Qt::QueuedConnection);
}

// The same for an object that is not a QObject: it lives as long as the anchor it shares out.
template <typename T, typename Work>
void postToMain(std::weak_ptr<T*> anchor, Work&& work) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [anchor = std::move(anchor), work = std::forward<Work>(work)]() mutable {
            if (const std::shared_ptr<T*> target = anchor.lock())
                work(**target);
        },
        Qt::QueuedConnection);
}

}  // namespace zeto
