/*
 * Starts one outside program, collects both its outputs in memory and waits on the calling thread
 * until it has ended. The arguments are checked before anything starts, then the output handlers
 * are connected, the program is started, fed and waited for. The handlers run inside the waits, so
 * no event loop is needed. Failures leave as exceptions, while a non-zero exit code is an ordinary
 * result that the caller must check.
 */
#include "app/foundation/Subprocess.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <cmath>
#include <limits>

namespace zeto {
namespace {

// Turns seconds into the milliseconds QProcess waits for, where -1 means without end. Rounding up
// keeps a tiny time-out from becoming 0: 0.0004 s gives 1 ms. A time too long for an int, about
// 24.8 days, also becomes -1.
int waitMilliseconds(std::optional<double> seconds) {
    if (!seconds)
        return -1;
    const double ms = std::ceil(*seconds * 1000.0);
    if (ms >= std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(ms);
}

}  // namespace

Subprocess::Result Subprocess::run(const QString& executable, const QStringList& arguments,
                                   const std::optional<QByteArray>& input,
                                   std::optional<double> timeoutSeconds,
                                   const QStringList& environment, qint64 outputLimit) {
    if (executable.isEmpty())
        throw SubprocessLaunchError("no program given");
    // A bare name would be looked up in the working folder or on PATH, where anyone may have
    // put a program of that name.
    if (!QDir::isAbsolutePath(executable))
        throw SubprocessLaunchError(
            QStringLiteral("%1: not an absolute path").arg(executable).toStdString());
    // Must come before waitMilliseconds, which expects a finite, positive number; the isfinite
    // test also turns away NaN.
    if (timeoutSeconds && !(std::isfinite(*timeoutSeconds) && *timeoutSeconds > 0))
        throw SubprocessLaunchError(QStringLiteral("%1: the time-out must be a positive number of "
                                                   "seconds, not %2")
                                        .arg(executable)
                                        .arg(*timeoutSeconds)
                                        .toStdString());

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment) {
            // Splits at the first "=", so "A=b=c" sets A to "b=c". An entry with no "=" or with an
            // empty name is skipped.
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process.setProcessEnvironment(env);
    }
    if (!input)
        process.setStandardInputFile(QProcess::nullDevice());

    Result result;
    bool overLimit = false;
    // Called as each piece is read, inside the waits below, so an output never grows past the
    // limit by more than one read.
    auto take = [&](const QByteArray& data, QByteArray& into) {
        if (overLimit || data.isEmpty())
            return;
        // The limit holds for each stream on its own, and the piece that would pass it is dropped
        // whole. Later pieces are still read but thrown away.
        if (into.size() + data.size() > outputLimit) {
            overLimit = true;
            process.kill();
            return;
        }
        into += data;
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput,
                     [&] { take(process.readAllStandardOutput(), result.standardOutput); });
    QObject::connect(&process, &QProcess::readyReadStandardError,
                     [&] { take(process.readAllStandardError(), result.standardError); });

    process.start(executable, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        throw SubprocessLaunchError(
            QStringLiteral("%1: %2").arg(executable, process.errorString()).toStdString());
    }
    if (input) {
        // Written while the outputs are drained; a program that stops reading early only loses
        // the rest of its input.
        process.write(*input);
        // The channel closes only once the buffered input is written, which happens during the
        // wait below; the program then sees the end of its input.
        process.closeWriteChannel();
    }

    const bool finished = process.waitForFinished(waitMilliseconds(timeoutSeconds));
    // waitForFinished also returns false for a program that has already ended, so the state
    // decides whether this was a time-out.
    if (!finished && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        // A program killed for its output is reported by the limit error below, even if the time
        // ran out too.
        if (!overLimit)
            throw TimeoutError(timeoutSeconds.value_or(0));
    }
    // Takes what is still buffered after the exit. This can pass the limit as well, so overLimit
    // is tested afterwards.
    take(process.readAllStandardOutput(), result.standardOutput);
    take(process.readAllStandardError(), result.standardError);
    if (overLimit)
        throw SubprocessOutputLimitError(QStringLiteral("%1 wrote more than %2 bytes")
                                             .arg(executable)
                                             .arg(outputLimit)
                                             .toStdString());
    result.signalled = process.exitStatus() == QProcess::CrashExit;
    result.status = process.exitCode();
    return result;
}

Subprocess::Result Subprocess::runCapped(const QString& executable, const QStringList& arguments,
                                         qint64 maxOutputBytes, double timeoutSeconds) {
    return run(executable, arguments, std::nullopt, timeoutSeconds, {}, maxOutputBytes);
}

}  // namespace zeto
