#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "speech/SpeechRun.h"

namespace zeto {

// Cuts a text into runs of one script each; neutral characters join the run before them (or the
// first run with a script). Hebrew runs get the Hebrew voice, every other run the English one.
QList<SpeechRun> splitByScript(const QString& text, const std::optional<QString>& hebrewVoice,
                               const std::optional<QString>& englishVoice);

}  // namespace zeto
