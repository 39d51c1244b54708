#pragma once
#include <QString>
#include <QStringList>

#include "speech/ProxyTTSEngine.h"

namespace zeto {

// `--bench-tts`: how soon cloud speech starts for the text of each file, one JSON line per file.
// Ends the process: 0, or 2 when ZETO_BENCH_TOKEN is missing.
[[noreturn]] void runSpeechBenchmark(const QStringList& paths);

// The measurement members of one text, as JSON without braces. A streamed read that brings no
// audio within `firstAudioWaitMs` is an error ("timeout"), not a measurement.
QString measureStreamedFirstAudio(ProxyTTSEngine& engine, const QList<SpeechRun>& runs,
                                  int firstAudioWaitMs = 120000);
QString measureLegacyFirstAudio(ProxyTTSEngine& engine, const QList<SpeechRun>& runs);

// ZETO_BENCH_SPEED as a decimal number in the C locale (the whole value, no leading space); 1.0
// when absent or not a number.
double benchmarkSpeed();

// A JSON string literal.
QString jsonString(const QString& text);

}  // namespace zeto
