#pragma once
#include "platform/speech/SpeechVoice.h"
#include "speech/VoiceID.h"
#include "speech/VoicePersona.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace zeto {

// One on-device voice as the pickers, the player and the default voices see it.
struct VoiceInfo {
    VoiceID id;
    QString name;
    QString language;
    QString languageName;
    int qualityRank = 1;
    VoicePersona::Gender gender = VoicePersona::Gender::unspecified;
    bool isPersonalVoice = false;
    bool isHidden = false;

    bool operator==(const VoiceInfo&) const = default;

    static VoiceInfo fromVoice(const SpeechVoice& voice);
    // Whether the engine's name for the voice is only its language's English name, with the
    // region or accent in parentheses ("Hebrew", "English (Caribbean)").
    bool isNamedForItsLanguage() const;
    static QString strippedName(const QString& name);
    static bool isHiddenVoice(const QString& identifier, bool isNovelty);

    // espeak-ng's voices, sorted by language, then quality (best first), then name.
    static QList<VoiceInfo> installedVoices();
    static QList<VoiceInfo> installedVoices(const QList<SpeechVoice>& platformVoices);
    static QList<VoiceInfo> voices(const QString& languagePrefix);
    static QList<VoiceInfo> voices(const QString& languagePrefix,
                                   const QList<SpeechVoice>& platformVoices);
    // Without the hidden voices, except the one the user chose.
    static QList<VoiceInfo> visible(const QList<VoiceInfo>& voices,
                                    const std::optional<QString>& keepIdentifier = std::nullopt);

    using VoiceForLanguage = std::function<std::optional<SpeechVoice>(const QString& tag)>;
    static std::optional<QString> defaultVoiceID(const QString& languageCode);
    static std::optional<QString> defaultVoiceID(const QString& languageCode,
                                                 const QList<SpeechVoice>& platformVoices,
                                                 const VoiceForLanguage& voiceForLanguage);
};

}  // namespace zeto
