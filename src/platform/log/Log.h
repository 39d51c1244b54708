#pragma once
#include <QLoggingCategory>

// One logging category per area, all under the application's identifier.
namespace zeto::log {
const QLoggingCategory& app();
const QLoggingCategory& capture();
const QLoggingCategory& ocr();
const QLoggingCategory& tts();
const QLoggingCategory& highlight();
const QLoggingCategory& hotkey();

// The monotonic clock in microseconds, the same in every process: the stamp of the "hop … at … us"
// debug lines that time a read from its hot key to its first sound.
qint64 monotonicMicroseconds();
}  // namespace zeto::log
