/*
 * Prints one check's outcome without keeping it, so callers must combine the results themselves.
 */
#include "diagnostics/StreamingSpeechSelfTest.h"

#include "diagnostics/ConsoleOutput.h"

namespace zeto::StreamingSpeechSelfTest {

void check(const QString& label, bool ok) {
    printLine(
        QStringLiteral("  [%1] %2").arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"), label));
}

}  // namespace zeto::StreamingSpeechSelfTest
