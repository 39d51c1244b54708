/*
 * Converts between utterance rates and the speed multipliers shown to the user. On-device rates
 * become a position from 0 to 1, which is looked up on the synthesiser's curve with straight lines
 * between its points; avSpeechRate takes the same path backwards. Cloud rates are plain multiples
 * of the default rate, held between 0.5 and 2. The text functions format a multiplier that is
 * already worked out.
 */
#include "speech/SpeedFormat.h"

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/SpeechRate.h"
#include "platform/speech/SpeechSynthesizer.h"

#include <algorithm>
#include <cmath>

namespace zeto {

static_assert(SpeechSynthesizer::defaultSpeechRate == defaultSpeechRate &&
                  SpeechSynthesizer::minimumSpeechRate == minimumSpeechRate &&
                  SpeechSynthesizer::maximumSpeechRate == maximumSpeechRate,
              "the settings' rate scale is the synthesiser's");

namespace {

const auto& curve() {
    return SpeechSynthesizer::perceivedSpeedCurve();
}

// Position 0 is the minimum rate, 0.5 the default and 1 the maximum, with a straight line in each
// half, so 0.25 lies midway between minimum and default.
float rateAt(float p) {
    if (p <= 0.5f)
        return minimumSpeechRate + 2.0f * p * (defaultSpeechRate - minimumSpeechRate);
    return defaultSpeechRate + 2.0f * (p - 0.5f) * (maximumSpeechRate - defaultSpeechRate);
}

float positionOf(float rate) {
    const float r = std::clamp(rate, minimumSpeechRate, maximumSpeechRate);
    if (r <= defaultSpeechRate)
        return (r - minimumSpeechRate) * 0.5f / (defaultSpeechRate - minimumSpeechRate);
    return (r - defaultSpeechRate) * 0.5f / (maximumSpeechRate - defaultSpeechRate) + 0.5f;
}

double roundHalfAway(double value) {
    return std::round(value);  // std::round rounds halves away from zero
}

}  // namespace

float avSpeechRate(double multiplier) {
    const double m = std::clamp(multiplier, 0.5, 3.94);
    float position = 1.0f;
    // Takes the first point that reaches m, so the points must rise in multiplier. The loop starts
    // at 1 because each step needs the point before it; if none reaches m, position stays 1, the
    // maximum rate.
    for (size_t i = 1; i < curve().size(); ++i) {
        if (curve()[i].multiplier >= m) {
            const double f = (m - curve()[i - 1].multiplier) /
                             (curve()[i].multiplier - curve()[i - 1].multiplier);
            position = curve()[i - 1].position +
                       (curve()[i].position - curve()[i - 1].position) * float(f);
            break;
        }
    }
    return rateAt(position);
}

namespace SpeedFormat {

double onDeviceMultiplier(float rate) {
    // Guards the divisions in positionOf, which need both halves of the scale to have a width.
    if (!(minimumSpeechRate < defaultSpeechRate && defaultSpeechRate < maximumSpeechRate))
        return 1.0;
    const float p = positionOf(rate);
    if (p <= curve()[0].position)
        return 0.5;
    for (size_t i = 1; i < curve().size(); ++i) {
        if (curve()[i].position >= p) {
            return curve()[i - 1].multiplier +
                   (curve()[i].multiplier - curve()[i - 1].multiplier) *
                       double(p - curve()[i - 1].position) /
                       double(curve()[i].position - curve()[i - 1].position);
        }
    }
    return 3.94;
}

double multiplier(TTSEngineKind kind, float rate) {
    if (kind == TTSEngineKind::onDevice) {
        const double m = onDeviceMultiplier(rate);
        // 1.23 / 0.05 = 24.6 rounds to 25 steps and gives 1.25; 2.34 / 0.1 = 23.4 rounds to 23 and
        // gives 2.3.
        const double step = m < 2.0 ? 0.05 : 0.1;
        return step * roundHalfAway(m / step);
    }
    if (defaultSpeechRate <= 0 || rate <= 0)
        return 1.0;
    const float m = rate / defaultSpeechRate;
    if (m <= 0.5f)
        return 0.5;
    if (m > 2.0f)
        return 2.0;
    return double(m);
}

QString multiplierText(double multiplier) {
    // 2 prints as "2.00", is trimmed to "2." and then loses the point. The point stops the
    // trimming of zeros, so 10 stays "10".
    const double rounded = roundHalfAway(multiplier * 100.0) / 100.0;
    QString text = QString::asprintf("%.2f", rounded);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString label(double multiplier) {
    const QString text = multiplierText(multiplier);
    // Compares the text, not the number, so 1.004, which shows as 1, also counts as normal speed.
    if (text == QLatin1String("1"))
        return localizedString(QStringLiteral("Normal speed"));
    return formatted(localizedString(QStringLiteral("%@ times")), {text});
}

QString readout(double multiplier) {
    return QChar(0x2066) + multiplierText(multiplier) + QChar(0x00D7) + QChar(0x2069);
}

QList<double> steps(TTSEngineKind kind) {
    // Counted in hundredths, so every step is the multiplier its readout shows.
    const int last = kind == TTSEngineKind::onDevice ? 390 : 200;
    QList<double> multipliers;
    for (int hundredths = 50; hundredths <= last; hundredths += hundredths < 200 ? 5 : 10)
        multipliers << hundredths / 100.0;
    return multipliers;
}

float rateFor(TTSEngineKind kind, double multiplier) {
    if (kind == TTSEngineKind::onDevice)
        return avSpeechRate(multiplier);
    return float(std::clamp(multiplier, 0.5, 2.0)) * defaultSpeechRate;
}

}  // namespace SpeedFormat
}  // namespace zeto
