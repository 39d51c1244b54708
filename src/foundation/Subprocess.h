#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

#include "foundation/TimeoutError.h"

namespace zeto {

// The program could not be started (missing, not executable, not an absolute path...), or it was
// asked for with a time-out that is not a positive number of seconds.
class SubprocessLaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program wrote more to one of its outputs than the caller allows; it has been killed.
class SubprocessOutputLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application is quitting: the program was not started, or it has been killed.
class SubprocessAbandonedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The only way outside programs are run: an argument vector, never a shell. Each program runs in
// a session of its own (it can never prompt on the user's terminal) and is killed when the
// thread that started it ends.
class Subprocess {
public:
    // What one output may hold unless the caller says otherwise (an archive entry larger than
    // this is not read).
    static constexpr qint64 kOutputLimit = 256LL * 1024 * 1024;

    struct Result {
        int status = 0;  // the exit code, or the number of the signal that ended the program
        QByteArray standardOutput;
        QByteArray standardError;
        bool signalled = false;  // ended by a signal (a crash or a kill), not by exiting
    };

    // Runs the program at `executable`, an absolute path (finding a program is the caller's
    // business). Blocks the calling thread until the program has exited; both outputs are drained
    // while the input is fed, so a program that writes before it reads cannot stall. Without
    // input the program reads an empty standard input. `environment` ("NAME=value") is added to
    // the program's inherited environment. Throws SubprocessLaunchError when the program cannot
    // start, TimeoutError (after killing the program) when it outlives `timeoutSeconds`, and
    // SubprocessOutputLimitError (after killing it) when one of its outputs passes `outputLimit`
    // bytes.
    static Result run(const QString& executable, const QStringList& arguments,
                      const std::optional<QByteArray>& input = std::nullopt,
                      std::optional<double> timeoutSeconds = std::nullopt,
                      const QStringList& environment = {}, qint64 outputLimit = kOutputLimit);

    // `run` without standard input for a program whose output may be far larger than the caller
    // can hold: no more than `maxOutputBytes` of an output is ever kept.
    static Result runCapped(const QString& executable, const QStringList& arguments,
                            qint64 maxOutputBytes, double timeoutSeconds);

    // `run` without standard input for a program whose standard output is taken piece by piece:
    // `onOutput` sees every piece in order, on the calling thread, and returns false to stop the
    // program (it is then killed, which is no error). An exception from `onOutput` stops the
    // program too and is rethrown once it has gone. Standard error keeps at most 1 MiB.
    static Result stream(const QString& executable, const QStringList& arguments,
                         double timeoutSeconds,
                         const std::function<bool(const QByteArray&)>& onOutput);

    // At quit: every running program is killed within a tenth of a second and its run throws
    // SubprocessAbandonedError, as does every later run. For the rest of the process.
    static void abandonAll();
    static bool abandoned();

    // For a QProcess of one's own, run in the child between fork and exec: no controlling
    // terminal, and the child dies with this process however it ends.
    static void detachChild();
};

}  // namespace zeto
