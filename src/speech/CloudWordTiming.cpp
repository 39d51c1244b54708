/*
 * Estimates when words begin from their lengths alone, ignoring the gaps between them.
 */
#include "speech/CloudWordTiming.h"

namespace zeto {

QList<WordTiming> proportionalTimings(const QList<TextRange>& words, double duration) {
    QList<WordTiming> timings;
    if (words.isEmpty() || !(duration > 0))
        return timings;
    long long total = 0;
    for (const TextRange& word : words) total += word.length;
    if (total < 1)
        total = 1;
    double t = 0;
    for (const TextRange& word : words) {
        timings.push_back({word, t});
        // Words of lengths 2 and 3 over 10 seconds begin at 0 and 4.
        t += duration * double(word.length) / double(total);
    }
    return timings;
}

}  // namespace zeto
