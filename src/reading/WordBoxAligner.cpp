/*
 * Aligns a text with source tokens by reducing both to streams of folded letters and digits, each
 * tagged with the word or token it came from. Two cursors advance together while the streams
 * agree, and after a disagreement a bounded search finds where they agree again. Words with enough
 * matched letters are returned with their tokens.
 */
#include "reading/WordBoxAligner.h"

#include <algorithm>

#include "reading/TextWords.h"

namespace zeto::WordBoxAligner {

namespace {
// Scalars that must agree before matching resumes, so that one chance letter does not realign the
// streams.
constexpr int kWindow = 4;
constexpr int kSideSkip = 160;
constexpr int kTotalSkip = 320;
// Together with the skip limits this bounds the work on texts that hardly agree.
constexpr int kMaxResyncs = 64;

bool keepsCategory(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
        case QChar::Number_Letter:
        case QChar::Number_Other:
            return true;
        default:
            return false;
    }
}

struct Tagged {
    char32_t scalar;
    int owner;
};
}  // namespace

// "Café" and "CAFE" both become c, a, f, e. Spaces, punctuation and combining marks are dropped,
// so the result can be empty.
QList<char32_t> normalize(const QString& text) {
    // Compatibility decomposition folds width and splits off diacritics (dropped below as marks).
    const QString folded = text.normalized(QString::NormalizationForm_KD).toCaseFolded();
    QList<char32_t> key;
    for (char32_t c : folded.toUcs4())
        if (keepsCategory(c))
            key.append(c);
    return key;
}

QList<Match> align(const QString& text, const QStringList& sourceTokens) {
    const QList<TextRange> words = textwords::wordRanges(text);
    QList<Tagged> ts, ss;
    QList<int> letterCount(words.size(), 0), matched(words.size(), 0);
    QList<QList<int>> sources(words.size());
    for (int w = 0; w < words.size(); ++w) {
        const auto key = normalize(text.mid(words[w].location, words[w].length));
        letterCount[w] = int(key.size());
        for (char32_t c : key) ts.append({c, w});
    }
    for (int t = 0; t < sourceTokens.size(); ++t)
        for (char32_t c : normalize(sourceTokens[t])) ss.append({c, t});

    const qsizetype n = ts.size(), m = ss.size();
    qsizetype i = 0, j = 0;
    int resyncs = 0;
    if (n > 0) {
        for (;;) {
            bool mismatch = false;
            while (j < m) {
                if (ts[i].scalar != ss[j].scalar) {
                    mismatch = true;
                    break;
                }
                const int w = ts[i].owner;
                ++matched[w];
                // The source cursor only moves forward, so checking the last entry keeps the list
                // ascending and free of duplicates.
                if (sources[w].isEmpty() || sources[w].last() != ss[j].owner)
                    sources[w].append(ss[j].owner);
                ++i;
                ++j;
                if (i >= n)
                    break;
            }
            if (!mismatch || i >= n)
                break;
            if (resyncs >= kMaxResyncs)
                break;
            ++resyncs;
            bool found = false;
            // Tries the smallest total skip first; `a` is the part skipped in the text, the rest
            // in the source. For text "xcat" and source "cat", d = 1 with a = 1 matches.
            for (int d = 1; d <= kTotalSkip && !found; ++d) {
                for (int a = std::max(0, d - kSideSkip); a <= std::min(d, kSideSkip); ++a) {
                    const qsizetype ci = i + a, cj = j + (d - a);
                    if (ci >= n || cj >= m)
                        continue;
                    // Near the end of either stream the window shrinks, so a short last word can
                    // still be found.
                    const qsizetype k = std::min<qsizetype>({kWindow, n - ci, m - cj});
                    if (k < kWindow && !(ci + k == n || cj + k == m))
                        continue;
                    bool equal = true;
                    for (qsizetype q = 0; q < k && equal; ++q)
                        equal = ts[ci + q].scalar == ss[cj + q].scalar;
                    if (equal) {
                        i = ci;
                        j = cj;
                        found = true;
                        break;
                    }
                }
            }
            if (!found)
                break;
        }
    }

    QList<Match> out;
    // At least half the letters must match: a five-letter word needs three. Words without letters
    // are left out.
    for (int w = 0; w < words.size(); ++w)
        if (letterCount[w] > 0 && 2 * matched[w] >= letterCount[w])
            out.append(Match{words[w], sources[w]});
    return out;
}

}  // namespace zeto::WordBoxAligner
