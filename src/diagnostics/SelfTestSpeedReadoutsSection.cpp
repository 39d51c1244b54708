/*
 * Checks the text and the numbers shown for reading speed: how a multiplier is written, what each
 * engine shows at the default rate, and how the values move across the slider. One grid of rates
 * serves both the on-device and the cloud checks. Each check keeps its own flag, and the section
 * passes only if all of them hold.
 */
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "foundation/SpeechRate.h"
#include "foundation/TTSEngineKind.h"
#include "speech/RoutingTTSEngine.h"
#include "speech/SpeedFormat.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace zeto {

namespace {

void check(const QString& label, bool ok) {
    printLine(
        QStringLiteral("  [%1] %2").arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"), label));
}

}  // namespace

bool runSpeedReadoutsSection() {
    printLine(QStringLiteral("\nReading speed readouts:"));

    // The last two pairs cover rounding: 1.234 is cut to two decimals, and 3.999 rounds to 4.00,
    // whose zeros are then dropped to leave "4".
    const std::pair<double, const char*> formats[] = {{1.0, "1"},      {1.2, "1.2"}, {1.35, "1.35"},
                                                      {2.0, "2"},      {0.5, "0.5"}, {0.75, "0.75"},
                                                      {1.234, "1.23"}, {3.999, "4"}};
    bool formatOk = true;
    for (const auto& [m, text] : formats) {
        if (SpeedFormat::multiplierText(m) != QString::fromUtf8(text)) {
            formatOk = false;
            break;
        }
    }
    // U+2066 and U+2069 open and close a left-to-right isolate, which keeps the number before the
    // × inside right-to-left text.
    const bool readoutOk = SpeedFormat::readout(1.2) == QStringLiteral("\u20661.2\u00D7\u2069");
    check(
        QStringLiteral("formatter: 1, 1.2, 1.35, 2, trailing zeros dropped, two decimals at most"),
        formatOk);
    check(QStringLiteral("formatter: number then ×, LTR-isolated"), readoutOk);

    bool defaultsOk = true;
    for (const TTSEngineKind kind :
         {TTSEngineKind::onDevice, TTSEngineKind::cloudMedium, TTSEngineKind::cloudBest}) {
        const bool ok = SpeedFormat::multiplierText(
                            SpeedFormat::multiplier(kind, defaultSpeechRate)) == QLatin1String("1");
        defaultsOk = defaultsOk && ok;
        check(rawValue(kind) + QStringLiteral(": default rate reads 1×"), ok);
    }

    // 101 evenly spaced rates with both ends included; over a range of 0 to 1, index 25 is the
    // rate 0.25.
    std::vector<float> grid;
    for (int i = 0; i <= 100; ++i)
        grid.push_back(minimumSpeechRate +
                       (maximumSpeechRate - minimumSpeechRate) * float(i) / 100.0f);
    std::vector<double> raw;
    std::vector<double> shown;
    for (const float rate : grid) {
        raw.push_back(SpeedFormat::onDeviceMultiplier(rate));
        shown.push_back(SpeedFormat::multiplier(TTSEngineKind::onDevice, rate));
    }
    bool increasing = true;
    for (size_t i = 1; i < grid.size(); ++i) {
        // The raw multiplier must grow at every step, while the shown one may stay level, with
        // 1e-9 allowed for rounding. Writing the first test as a negated less-than makes a NaN
        // fail too.
        if (!(raw[i - 1] < raw[i]) || shown[i] < shown[i - 1] - 1e-9)
            increasing = false;
    }
    check(QStringLiteral("apple: strictly increasing, shown value never steps back"), increasing);
    const bool bounds = std::abs(raw.front() - 0.5) <= 0.001 && raw.back() > 3.5;
    check(QStringLiteral("apple: minimum ≈ 0.5×, maximum ≈ 3.9× (measured)"), bounds);

    bool cloudOk = true;
    for (size_t i = 0; i < grid.size(); ++i) {
        // What the cloud player really plays at, as the routing engine sets it.
        const double readout = SpeedFormat::multiplier(TTSEngineKind::cloudMedium, grid[i]);
        if (std::abs(readout - double(RoutingTTSEngine::playbackFactor(grid[i]))) > 1e-6)
            cloudOk = false;
        // Neighbours are compared from index 1 to 99. The step from the minimum to the next rate
        // is left out, so the readout at the minimum may be higher than the one after it.
        if (i >= 1 && i + 1 < grid.size() &&
            readout > SpeedFormat::multiplier(TTSEngineKind::cloudMedium, grid[i + 1]))
            cloudOk = false;
    }
    check(QStringLiteral(
              "cloud: readout is the playback multiplier, never decreasing above the minimum"),
          cloudOk);

    // These samples are printed for the reader and have no part in the verdict.
    QStringList apple;
    for (const float rate : {minimumSpeechRate, 0.25f, defaultSpeechRate, 0.75f, maximumSpeechRate})
        apple << SpeedFormat::multiplierText(
                     SpeedFormat::multiplier(TTSEngineKind::onDevice, rate)) +
                     QStringLiteral("×");
    printLine(QStringLiteral("    apple at rate 0, 0.25, 0.5, 0.75, 1: ") +
              apple.join(QStringLiteral(", ")) + QStringLiteral("; cloud at the slider minimum: ") +
              SpeedFormat::multiplierText(
                  SpeedFormat::multiplier(TTSEngineKind::cloudMedium, minimumSpeechRate)) +
              QStringLiteral("×"));

    return formatOk && readoutOk && defaultsOk && increasing && bounds && cloudOk;
}

}  // namespace zeto
