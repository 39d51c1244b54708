#pragma once

namespace zeto {

// On-device speech rates keep the synthesiser's utterance-rate scale: 0 slowest, 1 fastest, this
// value normal speed. Cloud voices play at the rate divided by it.
inline constexpr float defaultSpeechRate = 0.5f;
inline constexpr float minimumSpeechRate = 0.0f;
inline constexpr float maximumSpeechRate = 1.0f;

}  // namespace zeto
