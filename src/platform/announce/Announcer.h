#pragma once
#include <QString>
#include <memory>

class QObject;

namespace zeto::announce {

// How urgently assistive technology should speak an announcement.
enum class Priority { low = 10, medium = 50, high = 90 };

// Posts spoken announcements for the application (a screen reader speaks them).
class Announcer {
public:
    virtual ~Announcer() = default;
    virtual void announce(const QString& text, Priority priority) = 0;
};

// The desktop's accessibility bus: the text is raised as an alert of `source` (the application
// object when none), which screen readers speak.
std::unique_ptr<Announcer> makeAccessibilityAnnouncer(QObject* source = nullptr);

}  // namespace zeto::announce
