#pragma once
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace zeto {

struct VoiceInfo;
struct VoicePersonaKey;

// What the pickers and the player say about a voice: a Hebrew and a Latin name, a gender and a
// one-line description in the interface language.
struct VoicePersona {
    enum class Gender { female, male, unspecified };

    QString hebrewName;
    QString latinName;
    Gender gender = Gender::unspecified;
    QString about;

    bool operator==(const VoicePersona&) const = default;

    // The persona table, built anew with fresh localised descriptions at every call.
    static QList<std::pair<VoicePersonaKey, VoicePersona>> catalog();
    static std::optional<VoicePersona> forKey(const VoicePersonaKey& key);
    static std::optional<VoicePersona> forCloudVoice(const QString& identifier);
    // Title and subtitle of an installed voice.
    static std::pair<QString, QString> forVoice(const VoiceInfo& voice);
    static QString fallbackAbout(const QString& languageName, Gender gender);
    // The persona's name in the interface language.
    QString displayName() const;
};

// A voice of the persona table: a cloud voice, an on-device voice by language tag and name, or
// the user's recorded voice.
struct VoicePersonaKey {
    enum class Kind { cloud, onDevice, personalVoice };
    Kind kind = Kind::cloud;
    QString first;   // cloud identifier, or language tag
    QString second;  // on-device voice name

    static VoicePersonaKey cloud(const QString& identifier) {
        return {Kind::cloud, identifier, {}};
    }
    static VoicePersonaKey onDevice(const QString& language, const QString& name) {
        return {Kind::onDevice, language, name};
    }
    static VoicePersonaKey personalVoice() { return {Kind::personalVoice, {}, {}}; }
    bool operator==(const VoicePersonaKey&) const = default;
};

// The short name in an on-device voice identifier ("com.apple.voice.compact.en-AU.Karen" gives
// "Karen"), or none.
std::optional<QString> onDeviceVoiceBaseName(const QString& identifier);

}  // namespace zeto
