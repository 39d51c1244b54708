#pragma once
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace zeto {

// One selection read prepared at a time. Presses that come while one is being prepared (the
// chord still held, the Copy keystroke answering, a large selection holding the main thread) ask
// for one more read once it has begun, not one each. A capture that has not answered within the
// limit is given up: its answer, should it still come, is not read. Main thread.
class SelectionReadGate : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDefaultLimit{10000};

    explicit SelectionReadGate(std::chrono::milliseconds limit = kDefaultLimit,
                               QObject* parent = nullptr);

    // A press of the read-selection key: the number of the preparation it starts, or none when
    // one is under way (the press then asks for one more read).
    std::optional<int> press();
    // Preparation `number`'s capture answered: false when it was given up at the limit (or
    // another has started since), and its answer is then not to be read.
    bool answered(int number);
    // Preparation `number`'s read has begun: true when presses came meanwhile and ask for one
    // more.
    bool prepared(int number);

    bool isPreparing() const { return preparing_.has_value(); }

    // The limit passed with no answer; the gate is open again.
    std::function<void()> onGaveUp;

private:
    std::optional<int> preparing_;
    bool again_ = false;
    int started_ = 0;
    QTimer limit_;
};

}  // namespace zeto
