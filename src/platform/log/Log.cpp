/*
 * Defines the logging categories behind plain accessor functions, so callers need only the header,
 * and supplies the clock for timing lines.
 */
#include "platform/log/Log.h"

#include <chrono>

namespace zeto::log {
Q_LOGGING_CATEGORY(appCategory, "zetoreader.app")
Q_LOGGING_CATEGORY(captureCategory, "zetoreader.capture")
Q_LOGGING_CATEGORY(ocrCategory, "zetoreader.ocr")
Q_LOGGING_CATEGORY(ttsCategory, "zetoreader.tts")
Q_LOGGING_CATEGORY(highlightCategory, "zetoreader.highlight")
Q_LOGGING_CATEGORY(hotkeyCategory, "zetoreader.hotkey")

const QLoggingCategory& app() { return appCategory(); }
const QLoggingCategory& capture() { return captureCategory(); }
const QLoggingCategory& ocr() { return ocrCategory(); }
const QLoggingCategory& tts() { return ttsCategory(); }
const QLoggingCategory& highlight() { return highlightCategory(); }
const QLoggingCategory& hotkey() { return hotkeyCategory(); }

qint64 monotonicMicroseconds() {
    // A steady clock does not jump when the wall clock is set, so differences between stamps stay
    // valid. The cast truncates: 1999 ns gives 1.
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace zeto::log
