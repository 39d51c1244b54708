#include "diagnostics/RunLoopWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace zeto::RuzSelfTest {

namespace {
constexpr int kSliceMs = 50;

void runFor(int ms) {
    const QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(until.remainingTime()));
        QCoreApplication::sendPostedEvents();
        if (!until.hasExpired())
            QThread::msleep(1);
    }
}
}  // namespace

void settle(int ms) {
    runFor(ms);
}

void waitUntil(const std::function<bool()>& done, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        runFor(std::min<qint64>(kSliceMs, deadline.remainingTime()));
}

}  // namespace zeto::RuzSelfTest
