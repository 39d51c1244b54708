#include "app/SpeechFirstQueue.h"

#include <QTimer>
#include <utility>

namespace zeto {

void SpeechFirstQueue::defer(std::function<void()> work) {
    waiting_.append(Item{std::move(work), QDateTime::currentDateTimeUtc()});
    if (std::exchange(posted_, true))
        return;
    QTimer::singleShot(0, this, [this] {
        posted_ = false;
        flush();
    });
}

void SpeechFirstQueue::inOrder(std::function<void()> work) {
    if (waiting_.isEmpty() && !running_) {
        work();
        return;
    }
    waiting_.append(Item{std::move(work), now()});
}

void SpeechFirstQueue::flush() {
    // An item that asks for more work puts it behind the rest, in this same run.
    if (running_)
        return;
    while (!waiting_.isEmpty()) {
        Item item = waiting_.takeFirst();
        running_ = item.askedAt;
        item.work();
        running_.reset();
    }
}

QDateTime SpeechFirstQueue::now() const {
    return running_ ? *running_ : QDateTime::currentDateTimeUtc();
}

}  // namespace zeto
