#include "speech/SpeechRunBuilders.h"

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

}  // namespace zeto
