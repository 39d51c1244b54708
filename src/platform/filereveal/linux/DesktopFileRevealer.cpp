/*
 * Asks the session's file manager over D-Bus to select a file, and opens the file's folder when
 * that cannot be done. The call is asynchronous: reveal returns at once, and the fallback runs
 * later from the reply handler, or directly when there is no session bus.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/filereveal/FileRevealer.h"
#include "platform/log/Log.h"

namespace zeto {
namespace {

// Used both as the bus name to call and as the interface that holds ShowItems.
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObject = QStringLiteral("/org/freedesktop/FileManager1");
// A file manager that is started on demand may take a while to answer its first call.
constexpr int kTimeoutMs = 10000;

void openFolder(const QString& path) {
    // For /tmp/a/b.pdf this opens /tmp/a, so the file itself is not selected.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (!QDesktopServices::openUrl(folder))
        qCWarning(log::app(), "No file manager could show a saved file.");
}

class DesktopFileRevealer : public FileRevealer {
public:
    void reveal(const QString& path) override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            openFolder(path);
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kService,
                                                           QStringLiteral("ShowItems"));
        // The path travels as a file URI in the call's arguments, never through a shell.
        call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())
                                .toString(QUrl::FullyEncoded)}
             << QString();
        // The watcher has no parent and outlives this function; its own handler deletes it. A call
        // unanswered after kTimeoutMs also finishes, with an error, so the handler runs in that
        // case too.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kTimeoutMs));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [path](QDBusPendingCallWatcher* finished) {
                             // deleteLater rather than delete, because the watcher is still
                             // emitting the signal that runs this handler.
                             finished->deleteLater();
                             const QDBusPendingReply<> reply = *finished;
                             if (!reply.isError())
                                 return;
                             qCInfo(log::app(),
                                    "The file manager interface answered %s; opening "
                                    "the folder instead.",
                                    qUtf8Printable(reply.error().name()));
                             openFolder(path);
                         });
    }
};

}  // namespace

std::shared_ptr<FileRevealer> systemFileRevealer() {
    static const std::shared_ptr<FileRevealer> revealer = std::make_shared<DesktopFileRevealer>();
    return revealer;
}

}  // namespace zeto
