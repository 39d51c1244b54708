#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "app/foundation/AppSettings.h"
#include "speech/SpeechRun.h"

namespace zeto {

// Cuts a text into runs of one script each; neutral characters join the run before them (or the
// first run with a script). Hebrew runs get the Hebrew voice, every other run the English one.
QList<SpeechRun> splitByScript(const QString& text, const std::optional<QString>& hebrewVoice,
                               const std::optional<QString>& englishVoice);

// The runs of a whole text with the settings' voices: one per script when bilingual voices are
// on, else one run with the single voice (else the English one, else an empty identifier).
// Offsets count from the start of the text.
QList<SpeechRun> speechRuns(const QString& text, const AppSettings& settings);

// As speechRuns, sentence by sentence, for rendering: each sentence's offsets start again at 0.
// Blank sentences are left out; a text with no other sentence is its own.
QList<SpeechRun> sentenceRuns(const QString& text, const AppSettings& settings);

}  // namespace zeto
