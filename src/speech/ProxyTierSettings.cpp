/*
 * Looks up each tier's playback and planning values without keeping any state, so the answers
 * depend on the arguments alone.
 */
#include "speech/ProxyTierSettings.h"

namespace zeto::ProxyTierSettings {

double outputSampleRate(ProxyTTSTier tier) {
    return tier == ProxyTTSTier::best ? 44100 : 24000;
}

double startBufferSeconds(ProxyTTSTier tier) {
    return tier == ProxyTTSTier::best ? 1.0 : 0.35;
}

double bestStartBuffer(const std::optional<QString>& model) {
    // An unnamed model gets the longer pre-roll too, so a missing header never shortens the
    // buffer.
    if (!model || model->startsWith(QLatin1String("eleven_v3")))
        return 1.0;
    return 0.5;
}

int streamCap(ProxyTTSTier tier, bool capabilitiesKnown) {
    // Tested before the tier: false gives both tiers 1000 characters.
    if (!capabilitiesKnown)
        return singleVoiceCap;
    return tier == ProxyTTSTier::best ? 3000 : 5000;
}

QString defaultProxyVoice(ProxyTTSTier tier, TextScript script) {
    if (tier == ProxyTTSTier::best)
        return QStringLiteral("onwK4e9ZLuTAKqWW03F9");
    return script == TextScript::latin ? QStringLiteral("en-US-JennyNeural")
                                       : QStringLiteral("he-IL-HilaNeural");
}

}  // namespace zeto::ProxyTierSettings
