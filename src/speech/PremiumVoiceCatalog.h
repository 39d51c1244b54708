#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "speech/ProxyTTSTier.h"
#include "speech/TextScript.h"

// The cloud voices of each tier, and the voice a request speaks with.
namespace zeto::PremiumVoiceCatalog {

struct Voice {
    QString id;  // what the proxy expects
    ProxyTTSTier tier = ProxyTTSTier::medium;
    QString name;
    bool isFemale = false;
    bool operator==(const Voice&) const = default;
};

QList<Voice> voices(ProxyTTSTier tier);
// Keeps a chosen voice of the tier; otherwise the tier's default for the script. Latin text on the
// medium tier always gets the English voice.
QString resolve(const std::optional<QString>& voiceID, ProxyTTSTier tier, TextScript script);
// The chosen voice when it belongs to the tier, else the tier's default.
QString defaultVoiceID(const std::optional<QString>& voiceID, ProxyTTSTier tier);

inline constexpr const char* bestDefault = "onwK4e9ZLuTAKqWW03F9";
inline constexpr const char* mediumHebrewDefault = "he-IL-HilaNeural";
inline constexpr const char* mediumLatinVoice = "en-US-JennyNeural";

}  // namespace zeto::PremiumVoiceCatalog
