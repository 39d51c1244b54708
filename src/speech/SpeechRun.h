#pragma once
#include "speech/TextScript.h"
#include "speech/VoiceID.h"

#include <QString>

#include <optional>

namespace zeto {

// The unit every engine speaks. `globalOffset` places the run in the whole text, in UTF-16 units,
// so that engines report words in the whole text's coordinates.
struct SpeechRun {
    QString text;
    std::optional<VoiceID> voice;
    int globalOffset = 0;
    TextScript script = TextScript::neutral;

    bool operator==(const SpeechRun&) const = default;
};

}  // namespace zeto
