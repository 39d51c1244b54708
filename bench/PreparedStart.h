#pragma once
// The application prepares a window's first paint in idle time after its start
// (ZRFirstPaintPreparation); a user opens the window seconds later. A bench given the word
// "prepared" runs that preparation first, as the application's event loop runs it, and prints
// what it cost, so its first frame is the one such a user sees; without it the first frame is a
// process's very first paint.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>

#include "ProcessMeasures.h"
#include "designkit/ZRFirstPaint.h"

namespace zeto::measures {

inline bool askedPrepared(int argc, char** argv, int index) {
    return argc > index && std::strcmp(argv[index], "prepared") == 0;
}

inline void prepareAsAfterStart() {
    static ZRFirstPaintPreparation preparation;
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadProcessorMs();
    const qsizetype steps = preparation.stepsLeft();
    preparation.startWhenIdle(std::chrono::milliseconds(0));
    while (!preparation.isDone()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf(
        "prepared as after the start: %lld steps, %.1f ms, main thread's processor %.1f ms\n",
        static_cast<long long>(steps), double(clock.nsecsElapsed()) / 1e6,
        threadProcessorMs() - cpu);
}

}  // namespace zeto::measures
