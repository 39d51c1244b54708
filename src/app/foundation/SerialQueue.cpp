#include "app/foundation/SerialQueue.h"

namespace zeto {

SerialQueue::SerialQueue(QString label) : label_(std::move(label)) {
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(-1);
    pool_.setObjectName(label_);
}

SerialQueue::~SerialQueue() {
    pool_.waitForDone();
}

void SerialQueue::async(std::function<void()> work) {
    pool_.start(std::move(work));
}

}  // namespace zeto
