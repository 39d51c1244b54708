#pragma once
#include <QList>
#include <QString>
#include <optional>

#include "reading/Word.h"

namespace zeto {

struct RecognizedText {
    QString string;
    QList<Word> words;
    bool operator==(const RecognizedText&) const = default;
    static RecognizedText empty() { return {}; }
};

// The word to highlight for a range: the one overlapping it most (the earlier on a tie), else the
// one whose start is nearest to the range's start; nothing for an empty list.
std::optional<Word> bestWord(const TextRange& range, const QList<Word>& words);

}  // namespace zeto
