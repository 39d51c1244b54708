#pragma once
#include <QString>
#include <QThreadPool>
#include <functional>

namespace zeto {

// Work that must run off the main thread one task after another, in submission order.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    // Waits for the tasks already submitted.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const { return label_; }
    void async(std::function<void()> task);
    // Runs `task` (nothing when empty) after every task submitted before it, and returns once it
    // has run. Never call it from a task of the same queue.
    void sync(const std::function<void()>& task = {});

private:
    QString label_;
    QThreadPool pool_;
};

}  // namespace zeto
