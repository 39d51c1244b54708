#pragma once
#include <QObject>
#include <functional>
#include <memory>

namespace zeto {

// Turns the session's request to end the process (SIGTERM at logout or from `kill`, SIGINT from
// a terminal) into a call on the main thread, where the ordinary quit path can run. One per
// process; a signal that arrives while an earlier one is being handled is folded into it.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void(int signal)> handler, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    std::function<void(int)> handler_;
    struct State;
    std::unique_ptr<State> d;
};

}  // namespace zeto
