/*
 * Turns a text and the voice settings into the runs an engine speaks. speechRuns picks between one
 * run for the whole text and splitByScript, which walks the text by grapheme cluster and closes a
 * run where one script gives way to another. sentenceRuns cuts the text first and passes each
 * sentence through speechRuns.
 */
#include "speech/SpeechRunBuilders.h"

#include <QTextBoundaryFinder>

#include "speech/SpeechTextChunking.h"

namespace zeto {

QList<SpeechRun> splitByScript(const QString& text, const std::optional<QString>& hebrewVoice,
                               const std::optional<QString>& englishVoice) {
    QList<SpeechRun> runs;
    if (text.isEmpty())
        return runs;
    QString current;
    TextScript script = TextScript::neutral;
    int start = 0;
    auto close = [&] {
        if (current.isEmpty())
            return;
        // The voice is picked at closing time, because a run that opened with neutral characters
        // learns its script later. A run that stays neutral takes the English voice.
        const std::optional<QString>& voice =
            script == TextScript::hebrew ? hebrewVoice : englishVoice;
        SpeechRun run{current, std::nullopt, start, script};
        if (voice)
            run.voice = VoiceID{*voice};
        runs.push_back(run);
        current.clear();
    };
    const QList<int> bounds = graphemeBoundaries(text);
    for (int i = 0; i + 1 < bounds.size(); ++i) {
        const QStringView character = QStringView(text).mid(bounds[i], bounds[i + 1] - bounds[i]);
        const TextScript s = textscript::detect(character);
        if (current.isEmpty()) {
            start = bounds[i];
            script = s;
        } else if (s != TextScript::neutral && s != script) {
            // The first character with a script claims the neutral ones already collected, so
            // start stays where it is and the run is not cut.
            if (script == TextScript::neutral) {
                script = s;
            } else {
                close();
                start = bounds[i];
                script = s;
            }
        }
        current += character;
    }
    close();
    return runs;
}

QList<SpeechRun> speechRuns(const QString& text, const AppSettings& settings) {
    if (settings.bilingualEnabled)
        return splitByScript(text, settings.hebrewVoiceID, settings.englishVoiceID);
    const QString voice =
        settings.singleVoiceID.value_or(settings.englishVoiceID.value_or(QString()));
    return {SpeechRun{text, VoiceID{voice}, 0, TextScript::neutral}};
}

QList<SpeechRun> sentenceRuns(const QString& text, const AppSettings& settings) {
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QString sentence = text.mid(start, end - start);
        if (!sentence.trimmed().isEmpty())
            sentences.append(sentence);
        start = end;
    }
    // An empty text comes here too: it yields one empty run with a single voice, and no run with
    // bilingual voices.
    if (sentences.isEmpty())
        sentences.append(text);
    QList<SpeechRun> runs;
    for (const QString& sentence : sentences) runs += speechRuns(sentence, settings);
    return runs;
}

}  // namespace zeto
