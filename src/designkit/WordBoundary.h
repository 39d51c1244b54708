#pragma once
#include <QString>
#include <QStringList>
#include <limits>

namespace zeto {

// The texts a shortened label may show, longest first: the whole text (when it has no more words
// than `wordLimit`), then ever shorter runs of leading words ending in "…".
QStringList wordBoundaryCandidates(const QString& text,
                                   int wordLimit = std::numeric_limits<int>::max());
// The same candidates for a text of several paragraphs, with "\n" kept between paragraphs.
QStringList paragraphCandidates(const QStringList& paragraphs);

}  // namespace zeto
