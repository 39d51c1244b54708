#pragma once
#include "audiobooks/AudioTask.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestRunner.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>

#include <exception>
#include <optional>

namespace zeto::audioselftest {

// One check line: "  [ok] label" or "  [FAIL] label".
inline bool check(const QString& label, bool passed) {
    printLine(QStringLiteral("  [%1] %2")
                  .arg(passed ? QStringLiteral("ok") : QStringLiteral("FAIL"), label));
    return passed;
}

// A file longer than 128 bytes that starts with an ID3 tag or an MPEG frame sync.
bool isPlausibleMP3(const QString& path);
qint64 fileSize(const QString& path);
// The error's own words.
QString describe(const std::exception_ptr& error);

// How a background audio task ended for the section that waited on it.
struct Outcome {
    bool timedOut = false;
    std::optional<QString> error;
};

// Starts `work` as a task and runs the main event loop in 0.05 s steps until it ends or `seconds`
// pass; a task that outlives the wait is left running.
template <typename Work>
Outcome runAndWait(Work work, double seconds = 30) {
    auto task = runAudioTask(std::move(work));
    QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!task.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!task.isFinished())
        return {true, std::nullopt};
    try {
        task.waitForFinished();
    } catch (...) {
        return {false, describe(std::current_exception())};
    }
    return {};
}

}  // namespace zeto::audioselftest
