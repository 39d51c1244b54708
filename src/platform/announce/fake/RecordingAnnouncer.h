#pragma once
#include <QList>

#include "platform/announce/Announcer.h"

namespace zeto::announce {

// Keeps every announcement for a test to inspect.
class RecordingAnnouncer : public Announcer {
public:
    struct Announcement {
        QString text;
        Priority priority;
        bool operator==(const Announcement&) const = default;
    };
    void announce(const QString& text, Priority priority) override {
        announcements.append({text, priority});
    }
    QList<Announcement> announcements;
};

}  // namespace zeto::announce
