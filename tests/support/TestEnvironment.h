#pragma once
#include <QDeadlineTimer>
#include <QString>
#include <QCoreApplication>
#include <functional>

namespace zeto::test {

// The private folder this test process runs in (HOME and the XDG folders point into it).
QString privateRoot();

// Runs the event loop until `done` holds or `timeoutMs` passes; returns whether it held.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

// A path under the source tree's tests/fixtures folder.
QString fixture(const QString& name);

}  // namespace zeto::test
