#pragma once
#include <QString>

namespace zeto {

// Removes what earlier runs left behind when they were killed in the middle of a write: the
// temporary copies beside the library, history, spool and settings files, and the private
// temporary folders of runs that no longer exist. Only while this process holds the
// single-instance lock, so no other instance is writing them. How many went.
int removeLeftoversOfEarlierRuns(const QString& dataFolder, const QString& settingsFile);

// Removes the audiobooks in `folder` (their MP3 and chapter file) that no library row names: a
// conversion killed half-way, or one a later conversion of the same document replaced. Call only
// with the names of a library that was read whole. How many files went.
int removeUnnamedAudiobooks(const QString& folder, const QStringList& named);

}  // namespace zeto
