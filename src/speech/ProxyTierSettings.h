#pragma once
#include <QString>
#include <optional>

#include "speech/ProxyTTSTier.h"
#include "speech/TextScript.h"

// What each cloud tier plays with: the proxy's sample rate, the pre-roll, the stream plan's cap
// and the voice used without settings.
namespace zeto::ProxyTierSettings {

double outputSampleRate(ProxyTTSTier tier);
double startBufferSeconds(ProxyTTSTier tier);
// The best tier's pre-roll once a streamed answer named its model.
double bestStartBuffer(const std::optional<QString>& model);
int streamCap(ProxyTTSTier tier, bool capabilitiesKnown);
QString defaultProxyVoice(ProxyTTSTier tier, TextScript script);

inline constexpr int firstPieceLimit = 140;
inline constexpr int singleVoiceCap = 1000;
inline constexpr int maxSpansPerPiece = 50;
inline constexpr int renderChunkCharacters = 7000;

}  // namespace zeto::ProxyTierSettings
