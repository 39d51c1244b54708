#pragma once
#include <QUuid>
#include <functional>

#include "history/HomeQuickAction.h"
#include "history/ReadingHistoryEntry.h"

namespace zeto {

// Where the home screen hands every click. The coordinator installs each callback holding itself
// weakly; an empty callback does nothing.
struct HomeActions {
    std::function<void(HomeQuickAction)> perform;
    std::function<void(const QUuid& libraryEntryID)> openBook;
    std::function<void()> showLibrary;
    std::function<void(const ReadingHistoryEntry&)> reread;
    std::function<void(const QUuid& entryID)> deleteEntry;
    std::function<void()> tryIt;
    std::function<void()> showHistorySettings;
};

}  // namespace zeto
