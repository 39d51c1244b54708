#include "app/foundation/Subprocess.h"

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

}  // namespace zeto
