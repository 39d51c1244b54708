/*
 * Checks the steps from which a word highlight is estimated for cloud speech: cutting text into
 * chunks that remember their source range, finding the words with their offsets, and spreading an
 * audio duration over them. Mixed English and Hebrew text is used, so that offsets are proven
 * beyond Latin script. Each result is printed and also kept, as the section passes only if all of
 * them hold.
 */
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "speech/CloudWordTiming.h"
#include "speech/SpeechTextChunking.h"

#include <cmath>

namespace zeto {

namespace {
// Only prints, so the caller has to keep the result itself. The unnamed namespace is needed
// because another section defines a function with this same signature.
void selfTestCheck(const QString& label, bool ok) {
    printLine(QStringLiteral("  [") + (ok ? QStringLiteral("ok") : QStringLiteral("FAIL")) +
              QStringLiteral("] ") + label);
}
}  // namespace

bool runCloudHighlightEstimateSection() {
    printLine(QStringLiteral("\n── Cloud-voice highlight estimate ") + QString(22, QChar(0x2500)));
    const QString chunkText = QStringLiteral("Reading test number 123 בדיקת קריאה מספר 456 done");
    const QList<ProxyTTSChunk> chunks = makeChunks(chunkText, 20);
    // Starts false for an empty list, which would otherwise pass the loop without a single
    // comparison.
    bool chunksOk = !chunks.isEmpty();
    for (const ProxyTTSChunk& chunk : chunks)
        chunksOk = chunksOk &&
                   chunkText.mid(chunk.sourceRange.location, chunk.sourceRange.length).trimmed() ==
                       chunk.text.trimmed();
    selfTestCheck(QStringLiteral("chunk sourceRange reconstructs the original text (%1 chunks)")
                      .arg(chunks.size()),
                  chunksOk);

    const QString wordText = QStringLiteral("Open the קובץ now");
    // The base offset of 100 is added to every range: "Open" is expected at 100, and the Hebrew
    // word, nine characters in, at 109.
    const QList<TextRange> words = wordRanges(wordText, 100);
    const bool countOk = words.size() == 4;
    selfTestCheck(QStringLiteral("wordRanges finds every word (%1 of 4)").arg(words.size()),
                  countOk);
    // Takes the base offset off again before cutting. It doesn't check the index, so each use
    // tests the size of words first.
    auto slice = [&](int i) { return wordText.mid(words[i].location - 100, words[i].length); };
    const bool firstOk = !words.isEmpty() && slice(0) == QStringLiteral("Open");
    selfTestCheck(QStringLiteral("…at the right offset, first word"), firstOk);
    const bool hebrewOk = words.size() >= 3 && slice(2) == QStringLiteral("קובץ");
    selfTestCheck(QStringLiteral("…and the Hebrew one, not just Latin"), hebrewOk);

    // The words are 2 and 8 characters long and share 10 s, so the second starts at 2.0 s. An even
    // split would put it at 5.0 s.
    const QList<WordTiming> timings = proportionalTimings({{0, 2}, {3, 8}}, 10.0);
    const bool timingOk = timings.size() == 2 && std::abs(timings[0].audioTime) < 0.01 &&
                          std::abs(timings[1].audioTime - 2.0) < 0.01;
    selfTestCheck(QStringLiteral("duration spreads proportional to word length, not evenly"),
                  timingOk);
    return chunksOk && countOk && firstOk && hebrewOk && timingOk;
}

}  // namespace zeto
