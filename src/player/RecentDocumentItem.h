#pragma once
#include <QString>
#include <QUuid>

namespace zeto {

// One row of the recent-documents list the tray menu shows.
struct RecentDocumentItem {
    QUuid id;
    QString title;
    bool isReachable = true;  // its file can be opened now
    bool isStarred = false;   // it is kept in the library
    bool operator==(const RecentDocumentItem&) const = default;
};

}  // namespace zeto
