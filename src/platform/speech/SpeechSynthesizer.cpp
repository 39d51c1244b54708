/*
 * Turns an utterance rate into a speed relative to normal by interpolating linearly between the
 * points of a fixed table.
 */
#include "platform/speech/SpeechSynthesizer.h"

#include <algorithm>

namespace zeto {

const std::array<SpeechSynthesizer::CurvePoint, 12>& SpeechSynthesizer::perceivedSpeedCurve() {
    // Positions must rise strictly from 0 to 1: the lookup takes the first point at or above the
    // rate and divides by the gap to the one before.
    static const std::array<CurvePoint, 12> curve{{{0.0f, 0.5},
                                                   {0.5f, 1.0},
                                                   {0.55f, 1.3},
                                                   {0.6f, 1.59},
                                                   {0.65f, 1.83},
                                                   {0.7f, 2.16},
                                                   {0.75f, 2.48},
                                                   {0.8f, 2.81},
                                                   {0.85f, 3.08},
                                                   {0.9f, 3.53},
                                                   {0.95f, 3.62},
                                                   {1.0f, 3.94}}};
    return curve;
}

double SpeechSynthesizer::speedMultiplier(float rate) {
    // Min, default and max sit at positions 0, 0.5 and 1, so the rate is the position itself.
    const float position = std::clamp(rate, minimumSpeechRate, maximumSpeechRate);
    const auto& curve = perceivedSpeedCurve();
    // Starts at 1 so that a point below always exists; rate 0 then gives a fraction of 0 and the
    // first multiplier, 0.5.
    for (size_t i = 1; i < curve.size(); ++i) {
        if (curve[i].position >= position) {
            // Rate 0.52 lies 0.4 of the way from 0.5 to 0.55, so the speed is 1.0 + 0.3 * 0.4 =
            // 1.12.
            const double f = double(position - curve[i - 1].position) /
                             double(curve[i].position - curve[i - 1].position);
            return curve[i - 1].multiplier + (curve[i].multiplier - curve[i - 1].multiplier) * f;
        }
    }
    return curve.back().multiplier;
}

}  // namespace zeto
