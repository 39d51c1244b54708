#pragma once
#include <QDateTime>
#include <QString>

#include "history/ReadingHistoryEntry.h"

// The --selftest section "Reading history": the store and the recorder against fixed instants.
namespace zeto::ReadingHistorySelfTest {

// 2026-09-21 14:13:20 UTC; every fixture instant is it plus whole seconds.
QDateTime referenceDate();

// A time that moves only when a check moves it.
class Clock {
public:
    QDateTime now = referenceDate();
};

// The fixture entry: from "Safari", 100 words and 60 s unless named otherwise.
ReadingHistoryEntry entry(qint64 at, const QString& text = QString::fromUtf8("שלום עולם"),
                          ReadingHistoryKind kind = ReadingHistoryKind::screen, qint64 words = 100,
                          double duration = 60);

// Prints the banner and one line per check; true when all twelve passed.
bool run();

}  // namespace zeto::ReadingHistorySelfTest
