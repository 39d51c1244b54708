#pragma once
#include "foundation/TTSEngineKind.h"

#include <QList>
#include <QString>

namespace zeto {

// Speech rates on the utterance-rate scale turned into the speed multiplier the user sees.
namespace SpeedFormat {

// The speed a listener perceives at an on-device rate, along the speed curve.
double onDeviceMultiplier(float rate);
// The multiplier shown for an engine: on-device snapped to 0.05 (0.1 from 2.0), cloud the
// playback factor.
double multiplier(TTSEngineKind kind, float rate);
// "1", "1.5", "1.25": two decimals at most, no trailing zeros.
QString multiplierText(double multiplier);
// "Normal speed" or "%@ times", localised.
QString label(double multiplier);
// The number and "×", isolated left to right so it reads the same in a Hebrew line.
QString readout(double multiplier);
// The multipliers a speed control steps through, slowest first: the shown multiplier's own steps,
// 0.05 apart below 2× and 0.1 from there; on-device 0.5× to 3.9×, cloud 0.5× to 2×.
QList<double> steps(TTSEngineKind kind);
// The rate at which an engine plays a multiplier.
float rateFor(TTSEngineKind kind, double multiplier);

}  // namespace SpeedFormat

// The on-device rate at which a listener hears the multiplier.
float avSpeechRate(double multiplier);

}  // namespace zeto
