#pragma once
#include <QString>

namespace zeto {

// One voice the on-device synthesiser offers.
struct SpeechVoice {
    enum class Gender { unspecified, female, male };
    enum class Quality { standard = 1, enhanced = 2, premium = 3 };

    QString identifier;
    QString name;
    // A language tag such as "he" or "en-US".
    QString language;
    Quality quality = Quality::standard;
    Gender gender = Gender::unspecified;
    bool isNovelty = false;
    bool isPersonalVoice = false;

    bool operator==(const SpeechVoice&) const = default;
};

}  // namespace zeto
