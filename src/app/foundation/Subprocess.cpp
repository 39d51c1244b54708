#include "app/foundation/Subprocess.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <cmath>
#include <limits>

namespace zeto {
namespace {

int waitMilliseconds(std::optional<double> seconds) {
    if (!seconds)
        return -1;
    const double ms = std::ceil(std::max(0.0, *seconds) * 1000.0);
    if (!std::isfinite(ms) || ms >= std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(ms);
}

}  // namespace

Subprocess::Result Subprocess::run(const QString& executable, const QStringList& arguments,
                                   const std::optional<QByteArray>& input,
                                   std::optional<double> timeoutSeconds,
                                   const QStringList& environment) {
    if (executable.isEmpty())
        throw SubprocessLaunchError("no program given");
    // A path, never a name looked up on PATH.
    const QString program = QFileInfo(executable).absoluteFilePath();

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!environment.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq > 0)
                env.insert(entry.left(eq), entry.mid(eq + 1));
        }
        process.setProcessEnvironment(env);
    }
    if (!input)
        process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadWrite);
    if (!process.waitForStarted(-1)) {
        throw SubprocessLaunchError(
            QStringLiteral("%1: %2").arg(executable, process.errorString()).toStdString());
    }
    if (input) {
        // Written while the outputs are drained; a program that stops reading early only loses
        // the rest of its input.
        process.write(*input);
        process.closeWriteChannel();
    }

    const bool finished = process.waitForFinished(waitMilliseconds(timeoutSeconds));
    if (!finished && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
        throw TimeoutError(timeoutSeconds.value_or(0));
    }

    Result result;
    result.status = process.exitCode();
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

Subprocess::Result Subprocess::runCapped(const QString& executable, const QStringList& arguments,
                                         qint64 maxOutputBytes, double timeoutSeconds) {
    // The caller names the program it means; nothing is looked up.
    if (executable.isEmpty() || !QFileInfo(executable).isAbsolute())
        throw SubprocessLaunchError("a program is run by its absolute path");
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QFileInfo(executable).absoluteFilePath(), arguments, QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        throw SubprocessLaunchError(
            QStringLiteral("%1: %2").arg(executable, process.errorString()).toStdString());
    }
    const auto killNow = [&process] {
        process.kill();
        process.waitForFinished(-1);
    };

    Result result;
    const QDeadlineTimer deadline(waitMilliseconds(timeoutSeconds));
    for (;;) {
        // Short slices, so the deadline is checked while a program writes steadily.
        const qint64 slice =
            deadline.isForever() ? 1000 : std::min<qint64>(1000, deadline.remainingTime());
        const bool more = process.waitForReadyRead(int(std::max<qint64>(slice, 0)));
        result.standardOutput += process.readAllStandardOutput();
        if (result.standardOutput.size() > maxOutputBytes) {
            killNow();
            throw SubprocessOutputLimitError(QStringLiteral("%1 wrote more than %2 bytes")
                                                 .arg(executable)
                                                 .arg(maxOutputBytes)
                                                 .toStdString());
        }
        if (!more && process.state() == QProcess::NotRunning)
            break;
        if (deadline.hasExpired()) {
            killNow();
            throw TimeoutError(timeoutSeconds);
        }
    }
    process.waitForFinished(-1);
    result.standardOutput += process.readAllStandardOutput();
    if (result.standardOutput.size() > maxOutputBytes)
        throw SubprocessOutputLimitError(QStringLiteral("%1 wrote more than %2 bytes")
                                             .arg(executable)
                                             .arg(maxOutputBytes)
                                             .toStdString());
    result.status = process.exitCode();
    result.standardError = process.readAllStandardError();
    return result;
}

}  // namespace zeto
