#include <QAccessible>
#include <QGuiApplication>
#include <QPointer>

#include "platform/announce/Announcer.h"
#include "platform/log/Log.h"
#include "platform/log/LogSink.h"

namespace zeto::announce {
namespace {

// Qt's AT-SPI bridge forwards alert events to the bus; the alert's object carries the text as its
// accessible name for the moment of the event.
class AccessibleAlertAnnouncer : public Announcer {
public:
    explicit AccessibleAlertAnnouncer(QObject* source) : source_(source) {}

    void announce(const QString& text, Priority priority) override {
        if (text.isEmpty())
            return;
        QObject* object =
            source_ ? source_.data() : static_cast<QObject*>(QGuiApplication::instance());
        // Announcements name the user's documents: a log kept on disk gets only their length.
        if (logStaysOnTheTerminal())
            qCDebug(log::app(), "announce (%d): %s", static_cast<int>(priority), qPrintable(text));
        else
            qCDebug(log::app(), "announce (%d): %d characters", static_cast<int>(priority),
                    int(text.size()));
        if (!object || !QAccessible::isActive())
            return;
        const QVariant previous = object->property("accessibleName");
        object->setProperty("accessibleName", text);
        QAccessibleEvent event(object, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
        object->setProperty("accessibleName", previous);
    }

private:
    QPointer<QObject> source_;
};

}  // namespace

std::unique_ptr<Announcer> makeAccessibilityAnnouncer(QObject* source) {
    return std::make_unique<AccessibleAlertAnnouncer>(source);
}

}  // namespace zeto::announce
