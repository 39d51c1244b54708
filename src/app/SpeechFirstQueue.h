#pragma once
#include <QDateTime>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>

namespace zeto {

// What a read's start does besides asking for speech (the previous read's history entry, the new
// one's start, the reading pane's layout), run in the order it was asked for on the next turn of
// the event loop, once the speech request has gone out. Work asked for while some waits queues
// behind it, so the history and the pane see every change in its order. While an item runs, `now`
// is the time it was asked for, so what it records is what it would have been at once. Main
// thread.
class SpeechFirstQueue : public QObject {
public:
    using QObject::QObject;

    // Runs on the next turn of the event loop, behind whatever waits.
    void defer(std::function<void()> work);
    // At once when nothing waits, otherwise behind what does.
    void inOrder(std::function<void()> work);
    // Runs all that waits, now: before the history is written at the quit or cleared.
    void flush();
    bool isWaiting() const { return !waiting_.isEmpty(); }
    // The time the running item was asked for; the current time between items.
    QDateTime now() const;

private:
    struct Item {
        std::function<void()> work;
        QDateTime askedAt;
    };
    QList<Item> waiting_;
    std::optional<QDateTime> running_;
    bool posted_ = false;
};

}  // namespace zeto
