#include "foundation/Subprocess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>

#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>

namespace zeto {
namespace {

std::atomic<bool> everythingAbandoned{false};

// How often a wait looks up from the program to see whether the application is quitting.
constexpr int kAbandonPollMs = 100;

int waitMilliseconds(std::optional<double> seconds) {
    if (!seconds)
        return -1;
    const double ms = std::ceil(*seconds * 1000.0);
    if (ms >= std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(ms);
}

void checkArguments(const QString& executable, std::optional<double> timeoutSeconds) {
    if (executable.isEmpty())
        throw SubprocessLaunchError("no program given");
    // A bare name would be looked up in the working folder or on PATH, where anyone may have
    // put a program of that name.
    if (!QDir::isAbsolutePath(executable))
        throw SubprocessLaunchError(
            QStringLiteral("%1: not an absolute path").arg(executable).toStdString());
    if (timeoutSeconds && !(std::isfinite(*timeoutSeconds) && *timeoutSeconds > 0))
        throw SubprocessLaunchError(QStringLiteral("%1: the time-out must be a positive number of "
                                                   "seconds, not %2")
                                        .arg(executable)
                                        .arg(*timeoutSeconds)
                                        .toStdString());
}

[[noreturn]] void throwAbandoned(const QString& executable) {
    throw SubprocessAbandonedError(
        QStringLiteral("%1: the application is quitting").arg(executable).toStdString());
}

struct Run {
    const QString& executable;
    const QStringList& arguments;
    const std::optional<QByteArray>& input;
    std::optional<double> timeoutSeconds;
    const QStringList& environment;
    qint64 outputLimit;
    qint64 errorLimit;
    // When set, standard output goes here instead of into the result.
    const std::function<bool(const QByteArray&)>* onOutput;
};

Subprocess::Result runProgram(const Run& run) {
    checkArguments(run.executable, run.timeoutSeconds);
    if (everythingAbandoned.load())
        throwAbandoned(run.executable);

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setChildProcessModifier(Subprocess::detachChild);
    if (!run.environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : run.environment) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process.setProcessEnvironment(env);
    }
    if (!run.input)
        process.setStandardInputFile(QProcess::nullDevice());

    Subprocess::Result result;
    bool overLimit = false;
    bool stopped = false;
    std::exception_ptr outputError;
    // Called as each piece is read, inside the waits below, so an output never grows past the
    // limit by more than one read.
    auto take = [&](const QByteArray& data, QByteArray& into, qint64 limit) {
        if (overLimit || stopped || data.isEmpty())
            return;
        if (into.size() + data.size() > limit) {
            overLimit = true;
            process.kill();
            return;
        }
        into += data;
    };
    auto takeOutput = [&](const QByteArray& data) {
        if (!run.onOutput) {
            take(data, result.standardOutput, run.outputLimit);
            return;
        }
        if (stopped || data.isEmpty())
            return;
        bool more = false;
        try {
            more = (*run.onOutput)(data);
        } catch (...) {
            // Not thrown through Qt's signal machinery: kept until the program has gone.
            outputError = std::current_exception();
        }
        if (!more) {
            stopped = true;
            process.kill();
        }
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [&] { takeOutput(process.readAllStandardOutput()); });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&] {
        take(process.readAllStandardError(), result.standardError, run.errorLimit);
    });

    process.start(run.executable, run.arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        throw SubprocessLaunchError(
            QStringLiteral("%1: %2").arg(run.executable, process.errorString()).toStdString());
    }
    if (run.input) {
        // Written while the outputs are drained; a program that stops reading early only loses
        // the rest of its input.
        process.write(*run.input);
        process.closeWriteChannel();
    }

    // Waited for in short slices, so that a quit can take the program down at once.
    const int allowed = waitMilliseconds(run.timeoutSeconds);
    QElapsedTimer clock;
    clock.start();
    bool timedOut = false;
    bool abandonedNow = false;
    while (process.state() != QProcess::NotRunning) {
        if (everythingAbandoned.load()) {
            abandonedNow = true;
            break;
        }
        int slice = kAbandonPollMs;
        if (allowed >= 0) {
            const qint64 left = allowed - clock.elapsed();
            if (left <= 0) {
                timedOut = true;
                break;
            }
            slice = int(std::min<qint64>(slice, left));
        }
        process.waitForFinished(slice);
    }
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    if (abandonedNow)
        throwAbandoned(run.executable);
    if (timedOut && !overLimit && !stopped)
        throw TimeoutError(run.timeoutSeconds.value_or(0));
    takeOutput(process.readAllStandardOutput());
    take(process.readAllStandardError(), result.standardError, run.errorLimit);
    if (outputError)
        std::rethrow_exception(outputError);
    if (overLimit)
        throw SubprocessOutputLimitError(QStringLiteral("%1 wrote more than %2 bytes")
                                             .arg(run.executable)
                                             .arg(run.onOutput ? run.errorLimit : run.outputLimit)
                                             .toStdString());
    result.signalled = process.exitStatus() == QProcess::CrashExit;
    result.status = process.exitCode();
    return result;
}

}  // namespace

Subprocess::Result Subprocess::run(const QString& executable, const QStringList& arguments,
                                   const std::optional<QByteArray>& input,
                                   std::optional<double> timeoutSeconds,
                                   const QStringList& environment, qint64 outputLimit) {
    return runProgram(
        {executable, arguments, input, timeoutSeconds, environment, outputLimit, outputLimit});
}

Subprocess::Result Subprocess::runCapped(const QString& executable, const QStringList& arguments,
                                         qint64 maxOutputBytes, double timeoutSeconds) {
    return run(executable, arguments, std::nullopt, timeoutSeconds, {}, maxOutputBytes);
}

Subprocess::Result Subprocess::stream(const QString& executable, const QStringList& arguments,
                                      double timeoutSeconds,
                                      const std::function<bool(const QByteArray&)>& onOutput) {
    static const std::optional<QByteArray> noInput;
    static const QStringList noEnvironment;
    return runProgram({executable, arguments, noInput, timeoutSeconds, noEnvironment, 0,
                       qint64(1) << 20, &onOutput});
}

void Subprocess::abandonAll() {
    everythingAbandoned.store(true);
}

bool Subprocess::abandoned() {
    return everythingAbandoned.load();
}

// Runs in the child between fork and exec: only async-signal-safe calls.
void Subprocess::detachChild() {
    // No controlling terminal: unzip asks an encrypted entry's password on /dev/tty.
    ::setsid();
    // Nothing we started outlives us, however we end.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

}  // namespace zeto
