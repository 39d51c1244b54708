#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include "app/foundation/TimeoutError.h"

namespace zeto {

// The program could not be started (missing, not executable...).
class SubprocessLaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program wrote more to its standard output than the caller allows; it has been killed.
class SubprocessOutputLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The only way outside programs are run: an argument vector, never a shell.
class Subprocess {
public:
    struct Result {
        int status = 0;  // the exit code, or the signal that ended the program
        QByteArray standardOutput;
        QByteArray standardError;
    };

    // Blocks the calling thread until the program has exited; both outputs are drained while the
    // input is fed, so a program that writes before it reads cannot stall. Without input the
    // program reads an empty standard input. Throws SubprocessLaunchError when the program cannot
    // start, and TimeoutError (after killing the program) when it outlives `timeoutSeconds`.
    // `environment` ("NAME=value") is added to the program's inherited environment.
    static Result run(const QString& executable, const QStringList& arguments,
                      const std::optional<QByteArray>& input = std::nullopt,
                      std::optional<double> timeoutSeconds = std::nullopt,
                      const QStringList& environment = {});

    // `run` without standard input for a program whose output may be far larger than the caller
    // can hold: once standard output passes `maxOutputBytes` the program is killed and
    // SubprocessOutputLimitError raised, so no more than that is ever kept.
    static Result runCapped(const QString& executable, const QStringList& arguments,
                            qint64 maxOutputBytes, double timeoutSeconds);
};

}  // namespace zeto
