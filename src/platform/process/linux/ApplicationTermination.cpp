#include "platform/process/ApplicationTermination.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace zeto {

void terminateApplication() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    // Queued: the quit path must not run inside the handler that asked for it.
    QMetaObject::invokeMethod(
        application, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

}  // namespace zeto
