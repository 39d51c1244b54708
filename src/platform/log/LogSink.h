#pragma once
#include <QString>
#include <QtGlobal>
#include <memory>

namespace zeto {

// Where log lines end up: the system journal, standard error, or a recorder in tests.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(QtMsgType type, const QString& category, const QString& message) = 0;
};

// Routes every Qt log message to `sink` (not owned; nullptr restores Qt's own handler).
void installLogSink(LogSink* sink);

// The journal when one is listening, else standard error.
std::unique_ptr<LogSink> makeSystemLogSink();
// True when the run asked for its lines on its own terminal (ZETO_LOG=stderr: a developer's or a
// test's run) rather than in a log kept on disk, where what names the user's documents stays out.
bool logStaysOnTheTerminal();

}  // namespace zeto
