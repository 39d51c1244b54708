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
}  // namespace zeto::log
