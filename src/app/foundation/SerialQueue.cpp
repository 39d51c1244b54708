/*
 * Runs tasks one after another on a single pool thread that never expires; destruction waits for
 * them all.
 */
#include "app/foundation/SerialQueue.h"

#include <QSemaphore>

namespace zeto {

SerialQueue::SerialQueue(const QString& label) : label_(label) {
    pool_.setObjectName(label);
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(-1);
}

SerialQueue::~SerialQueue() {
    pool_.waitForDone();
}

void SerialQueue::async(std::function<void()> task) {
    pool_.start(std::move(task));
}

// Must not be called from a task on this queue: it would wait for itself forever.
void SerialQueue::sync(const std::function<void()>& task) {
    QSemaphore done;
    pool_.start([&] {
        if (task)
            task();
        done.release();
    });
    done.acquire();
}

}  // namespace zeto
