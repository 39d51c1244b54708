#pragma once
#include <QList>
#include <QString>

#include "reading/Word.h"

// Matches the words of a spoken text to source tokens (one box each), comparing folded letters
// and digits only and resynchronising after a disagreement with a bounded look-ahead.
// Used by the web-selection highlighter; placed here because reading sits below highlighting.
namespace zeto::WordBoxAligner {

struct Match {
    TextRange range;
    QList<int> sourceIndices;
    bool operator==(const Match&) const = default;
};

// Case-, diacritic- and width-folded letters and digits of a string.
QList<char32_t> normalize(const QString& text);

QList<Match> align(const QString& text, const QStringList& sourceTokens);

}  // namespace zeto::WordBoxAligner
