/*
 * Prints how a recognised text becomes lines, words and speech runs, then tests that spoken
 * positions lead back to the right words. Ranges tie the steps together: a word's range refers to
 * the whole text, while a run's word ranges start at the run and need its globalOffset added. The
 * sections share no state and can run in any order; the highlight sequence is the one that returns
 * a verdict.
 */
#include "diagnostics/ReadingPipelineSections.h"

#include <algorithm>
#include <cmath>

#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "reading/RecognizedText.h"
#include "reading/TextWords.h"
#include "speech/SpeechRunBuilders.h"
#include "speech/TextScript.h"
#include "speech/VoiceInfo.h"

namespace zeto {
namespace {

QString rule(int count) {
    return QString(count, QChar(0x2500));
}

QString scriptLabel(TextScript script) {
    switch (script) {
        case TextScript::hebrew:
            return QStringLiteral("he");
        case TextScript::latin:
            return QStringLiteral("en");
        case TextScript::neutral:
            break;
    }
    // Neutral text gets two spaces, as wide as the other labels, so the columns stay aligned.
    return QStringLiteral("  ");
}

struct DefaultVoices {
    std::optional<QString> hebrew;
    std::optional<QString> english;
};

DefaultVoices defaultVoices() {
    return {VoiceInfo::defaultVoiceID(QStringLiteral("he")),
            VoiceInfo::defaultVoiceID(QStringLiteral("en"))};
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

}  // namespace

void runRecognizedTextSection(const QString& text) {
    printLine(QStringLiteral(u"── Recognised text (reading order) ") + rule(20));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Empty lines are kept and numbered too. Only the index goes through asprintf, so a percent
    // sign in the recognised text is printed as it is.
    for (int i = 0; i < lines.size(); ++i)
        printLine(QString::asprintf("  %2d [", i) + scriptLabel(textscript::detect(lines[i])) +
                  QStringLiteral("] ") + lines[i]);
}

void runWordMapSection(const QList<Word>& words) {
    printLine(QStringLiteral(u"\n── wordMap (") + QString::number(words.size()) +
              QStringLiteral(" words) ") + rule(23));
    for (const Word& w : words)
        printLine(QStringLiteral("  ") + quoted(w.text) + QStringLiteral("  range=") +
                  QString::number(w.range.location) + QLatin1Char('+') +
                  QString::number(w.range.length) + QStringLiteral("  box=") +
                  formatRect(w.bounds));
}

void runBilingualRunsSection(const QString& text) {
    printLine(QStringLiteral(u"\n── Bilingual speech runs ") + rule(30));
    const DefaultVoices voices = defaultVoices();
    const QString none = QStringLiteral(u"‹none installed›");
    printLine(QStringLiteral("  Hebrew voice:  ") + voices.hebrew.value_or(none));
    printLine(QStringLiteral("  English voice: ") + voices.english.value_or(none));
    const QList<SpeechRun> runs = splitByScript(text, voices.hebrew, voices.english);
    for (int i = 0; i < runs.size(); ++i) {
        QString shown = runs[i].text;
        // Swaps each line break for a visible sign in the printed copy, keeping a run on one
        // output line; the run itself is unchanged.
        shown.replace(QLatin1Char('\n'), QChar(0x23CE));
        printLine(QStringLiteral("  run ") + QString::number(i) + QStringLiteral(" [") +
                  scriptLabel(runs[i].script) + QStringLiteral("] offset=") +
                  QString::number(runs[i].globalOffset) + QStringLiteral(": ") + quoted(shown));
    }
}

void runBoundaryMappingSection(const QList<Word>& words) {
    printLine(QStringLiteral(u"\n── Boundary → word mapping (intersection w/ tolerance) ─"));
    if (words.isEmpty()) {
        printLine(QStringLiteral("  (no words)"));
        return;
    }
    const Word& target = words.size() >= 3 ? words[2] : words[0];
    // Widens the range by one character on each side, so a word at 8+5 is looked up as 7+7. At the
    // start of the text the location is held at 0 but the length still grows by two: 0+5 becomes
    // 0+7, reaching two characters past the word.
    const TextRange spoken{std::max(0, target.range.location - 1), target.range.length + 2};
    const std::optional<Word> matched = bestWord(spoken, words);
    printLine(QStringLiteral("  spoke range ") + QString::number(spoken.location) +
              QLatin1Char('+') + QString::number(spoken.length) + QStringLiteral(u" → matched ") +
              quoted(matched ? matched->text : QString()) + QStringLiteral(" (expected ") +
              quoted(target.text) + QLatin1Char(')'));
}

bool runHighlightSequenceSection(const QString& text, const QList<Word>& words) {
    printLine(QStringLiteral(u"\n── Highlight sequence (OCR→segment→boundary→word) ") + rule(5));
    const DefaultVoices voices = defaultVoices();
    QStringList actual;
    for (const SpeechRun& run : splitByScript(text, voices.hebrew, voices.english)) {
        for (const TextRange& r : textwords::wordRanges(run.text)) {
            // Moves the range from the run to the whole text, where the recognised words have
            // theirs: 3+4 in a run at offset 12 becomes 15+4.
            const TextRange global{int(run.globalOffset) + r.location, r.length};
            // A boundary that matches no word is skipped, which leaves the list short and fails
            // the comparison below. A word matched twice fails it too, because it is listed twice.
            if (const std::optional<Word> w = bestWord(global, words))
                actual << w->text;
        }
    }
    QStringList expected;
    for (const Word& w : words) expected << w.text;
    const QString separator = QStringLiteral(u" · ");
    printLine(QStringLiteral("  ") + actual.join(separator));
    if (actual != expected)
        printLine(QStringLiteral("  expected: ") + expected.join(separator));
    return actual == expected;
}

}  // namespace zeto
