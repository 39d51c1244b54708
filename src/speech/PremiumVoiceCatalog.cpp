/*
 * Lists the fixed voices of each tier and picks the one a request speaks with. A chosen voice is
 * kept only if the tier's roster holds it, so an id picked on one tier gives way to the default on
 * the other.
 */
#include "speech/PremiumVoiceCatalog.h"

namespace zeto::PremiumVoiceCatalog {

QList<Voice> voices(ProxyTTSTier tier) {
    using T = ProxyTTSTier;
    if (tier == T::best)
        return {{"bIHbv24MWmeRgasZH58o", T::best, "Will", false},
                {"onwK4e9ZLuTAKqWW03F9", T::best, "Daniel", false},
                {"ErXwobaYiN019PkySvjV", T::best, "Antoni", false},
                {"21m00Tcm4TlvDq8ikWAM", T::best, "Rachel", true},
                {"XB0fDUnXU5powFXDhCwa", T::best, "Charlotte", true},
                {"pFZP5JQG7iQjIQuC4Bku", T::best, "Lily", true},
                {"EXAVITQu4vr4xnSDxMaL", T::best, "Sarah", true},
                {"Xb7hH8MSUJpSbSDYk0k2", T::best, "Alice", true}};
    return {{"he-IL-AvriNeural", T::medium, "Avri", false},
            {"he-IL-HilaNeural", T::medium, "Hila", true}};
}

namespace {
bool inRoster(const std::optional<QString>& id, ProxyTTSTier tier) {
    if (!id)
        return false;
    for (const Voice& voice : voices(tier))
        if (voice.id == *id)
            return true;
    return false;
}
}  // namespace

QString resolve(const std::optional<QString>& voiceID, ProxyTTSTier tier, TextScript script) {
    // Tested before the roster, so even a valid choice gives way to the English voice here. That
    // voice is not in the roster itself, so choosing it for Hebrew text yields the Hebrew default.
    if (tier == ProxyTTSTier::medium && script == TextScript::latin)
        return QString::fromLatin1(mediumLatinVoice);
    return defaultVoiceID(voiceID, tier);
}

QString defaultVoiceID(const std::optional<QString>& voiceID, ProxyTTSTier tier) {
    if (inRoster(voiceID, tier))
        return *voiceID;
    return QString::fromLatin1(tier == ProxyTTSTier::best ? bestDefault : mediumHebrewDefault);
}

}  // namespace zeto::PremiumVoiceCatalog
