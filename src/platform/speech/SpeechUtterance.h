#pragma once
#include <QString>

#include <memory>

namespace zeto {

// One piece of text queued on a synthesiser; compared by identity (its pointer).
struct SpeechUtterance {
    QString text;
    // Empty: the synthesiser's default voice.
    QString voiceIdentifier;
    float rate = 0.5f;
    double preUtteranceDelay = 0;
};

using SpeechUtterancePtr = std::shared_ptr<const SpeechUtterance>;

}  // namespace zeto
