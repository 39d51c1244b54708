/*
 * Waits for a condition while running the event loop in slices of up to 10 ms, and builds fixture
 * paths.
 */
#include "support/TestEnvironment.h"

#include <QEventLoop>
#include <QThread>

namespace zeto::test {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // Checked after `done`, so a condition that already holds succeeds even with a zero
        // timeout.
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents();
        if (!done()) QThread::yieldCurrentThread();
    }
    return true;
}

QString fixture(const QString& name) {
    return QStringLiteral(ZETO_TESTS_SOURCE_DIR "/fixtures/") + name;
}

}  // namespace zeto::test
