#pragma once
#include <QString>
#include <QThreadPool>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace zeto {

// Work items run one after another, in the order given, on one thread that lives as long as the
// queue (so state kept per thread, such as an engine instance, stays with the queue).
class SerialQueue {
public:
    explicit SerialQueue(QString label);
    ~SerialQueue();  // lets the queued work finish
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const { return label_; }
    void async(std::function<void()> work);

    // Runs `work` on the queue and blocks the caller until it has returned; its error is
    // rethrown. Never call it from the queue's own thread.
    template <typename Work>
    auto sync(Work work) -> std::invoke_result_t<Work> {
        using T = std::invoke_result_t<Work>;
        auto task = std::make_shared<std::packaged_task<T()>>(std::move(work));
        std::future<T> result = task->get_future();
        async([task] { (*task)(); });
        return result.get();
    }

private:
    QString label_;
    QThreadPool pool_;
};

}  // namespace zeto
