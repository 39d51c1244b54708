/*
 * Carries a second launch's notice or URL to the running instance as D-Bus method calls. Both
 * sides derive the same service name and object path from the notification name and the lock path,
 * so they meet without any prior exchange. The sender goes through call(), which retries while
 * nobody owns the name. The receiver registers once through serve(), then takes a message through
 * handleMessage(), answerIfSameUser() and deliver(). The reply leaves before the handler runs, so
 * true on the sending side means accepted, not finished.
 */
#include "platform/instancebus/linux/DBusInstanceBus.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "platform/log/Log.h"

namespace zeto {
namespace {
const QString urlMember = QStringLiteral("openURL");
// A running instance answers at once; one whose main loop is held is not waited for long.
constexpr int kAnswerMs = 15000;
// The lock is taken before the name: a second launch in between asks again for a while.
constexpr int kStartingMs = 5000;
constexpr unsigned long kAskAgainMs = 100;
// No document path nor sign-in callback comes near this (a path is at most 4096 bytes, which
// percent-encoded is three times that); a longer address is refused before anything reads it.
constexpr qsizetype kLongestAddress = 16 * 1024;

// The lock file's own element of the name and the path: a digest, so they do not show the path.
QString digestOf(const QString& lockPath) {
    // Keeps 16 hex digits, the first 64 bits of the hash. The path is hashed as spelled, so "/a/b"
    // and "/a//b" give different names, and both launches must pass the same text.
    return QString::fromLatin1(
        QCryptographicHash::hash(lockPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// The call's answer, with events going on meanwhile so that an instance in the same process (a
// test's) can answer. Not QDBus::BlockWithGui: its wait can begin after an answer that came at
// once (the bus's own "nobody has that name") and then never ends; a watcher sees every answer.
QDBusMessage answerOf(QDBusConnection& bus, const QDBusMessage& message, int timeoutMs) {
    // Without an application object there are no events to keep going, so a plain blocking call
    // does.
    if (!QCoreApplication::instance())
        return bus.call(message, QDBus::Block, timeoutMs);
    QDBusPendingCallWatcher watcher(bus.asyncCall(message, timeoutMs));
    if (!watcher.isFinished()) {
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        // A backstop one second past the call's own timeout (15000 ms gives 16000), so the loop
        // ends even if the watcher stays silent. The timer is tied to the loop and lapses with it.
        QTimer::singleShot(timeoutMs + 1000, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!watcher.isFinished())
        return message.createErrorReply(QDBusError::NoReply, QStringLiteral("no answer in time"));
    return watcher.reply();
}

// These two errors mean that no process holds the name yet, which is what call() waits out. Any
// other error, such as a timeout or a refusal, ends the attempt.
bool nobodyOwnsTheName(const QDBusMessage& reply) {
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
}
}  // namespace

DBusInstanceBus::DBusInstanceBus(const QString& notificationName, const QString& lockPath,
                                 const QDBusConnection& bus)
    : bus_(bus) {
    // Splits at the last dot: "a.b.reopen" gives the interface "a.b" and the member "reopen".
    const qsizetype dot = notificationName.lastIndexOf(QLatin1Char('.'));
    interface_ = notificationName.left(dot);
    member_ = notificationName.mid(dot + 1);
    const QString digest = digestOf(lockPath);
    service_ = interface_ + QStringLiteral(".instance_") + digest;
    path_ = QStringLiteral("/instance/_") + digest;
}

DBusInstanceBus::~DBusInstanceBus() {
    // An object that only sent hand-overs has registered nothing. Without this check it could drop
    // the registrations of a serving object with the same lock path on a shared connection.
    if (serving_) {
        bus_.unregisterService(service_);
        bus_.unregisterObject(path_);
    }
}

bool DBusInstanceBus::call(const QString& member, const QVariantList& arguments) {
    if (!bus_.isConnected())
        return false;
    qCDebug(log::app(), "hop hand-over asked at %lld us", log::monotonicMicroseconds());
    QDBusMessage message = QDBusMessage::createMethodCall(service_, path_, interface_, member);
    message.setArguments(arguments);
    // Keeps the bus from launching a program to take the call; only an instance that already runs
    // should get it.
    message.setAutoStartService(false);
    // Bounds the retries, not a single call: it is checked after an answer, so a try begun just
    // before the five seconds are up may still wait its full 15 seconds.
    const QDeadlineTimer starting(kStartingMs);
    for (;;) {
        const QDBusMessage reply = answerOf(bus_, message, kAnswerMs);
        if (reply.type() == QDBusMessage::ReplyMessage) {
            qCDebug(log::app(), "hop hand-over answered at %lld us", log::monotonicMicroseconds());
            return true;
        }
        if (!nobodyOwnsTheName(reply) || starting.hasExpired()) {
            qCWarning(log::app(), "Instance bus: the running instance did not answer (%s).",
                      qUtf8Printable(reply.errorName()));
            return false;
        }
        QThread::msleep(kAskAgainMs);
    }
}

bool DBusInstanceBus::post() {
    return call(member_, {});
}

bool DBusInstanceBus::postURL(const QString& url) {
    return call(urlMember, {url});
}

// Shared by observe() and observeURLs(): the first to succeed registers, the other finds serving_
// set. The object goes up before the name, so whoever sees the name owned also finds the object;
// the other way round, an early call could fail with an error that call() does not retry.
bool DBusInstanceBus::serve() {
    if (serving_)
        return true;
    if (!bus_.isConnected()) {
        qCWarning(log::app(), "Instance bus: no session bus; a second launch cannot reach us.");
        return false;
    }
    if (!bus_.registerVirtualObject(path_, this))
        return false;
    if (!bus_.registerService(service_)) {
        qCWarning(log::app(), "Instance bus: our name is taken; a second launch cannot reach us.");
        // Taken back so that a later attempt can register both again from the start.
        bus_.unregisterObject(path_);
        return false;
    }
    serving_ = true;
    return true;
}

bool DBusInstanceBus::observe(std::function<void()> handler) {
    // Stored before serving, so it is in place once messages can arrive. A second call replaces
    // the handler but does not register again.
    handler_ = std::move(handler);
    if (!serve())
        return false;
    qCInfo(log::app(), "Instance bus: listening for a second launch.");
    return true;
}

bool DBusInstanceBus::observeURLs(std::function<void(const QString& url)> handler) {
    urlHandler_ = std::move(handler);
    if (!serve())
        return false;
    qCInfo(log::app(), "Instance bus: listening for addresses from a second launch.");
    return true;
}

// Describes the two methods to tools that inspect the bus. Messages are not checked against this
// text, so a changed signature must be changed in handleMessage() too.
QString DBusInstanceBus::introspect(const QString&) const {
    return QStringLiteral(
               "<interface name=\"%1\"><method name=\"%2\"/>"
               "<method name=\"%3\"><arg name=\"url\" type=\"s\" direction=\"in\"/>"
               "</method></interface>")
        .arg(interface_, member_, urlMember);
}

// False leaves the message unhandled, for Qt to answer with an error; true means the reply is sent
// from here or later. An empty interface passes because D-Bus lets a caller omit it. A notice with
// arguments, or a URL call without exactly one string, is not handled.
bool DBusInstanceBus::handleMessage(const QDBusMessage& message,
                                    const QDBusConnection& connection) {
    if (message.type() != QDBusMessage::MethodCallMessage ||
        (!message.interface().isEmpty() && message.interface() != interface_))
        return false;
    const QVariantList arguments = message.arguments();
    const bool notice = message.member() == member_ && arguments.isEmpty();
    const bool url = message.member() == urlMember && arguments.size() == 1 &&
                     arguments.first().userType() == QMetaType::QString;
    if (!notice && !url)
        return false;
    qCDebug(log::app(), "hop hand-over heard at %lld us", log::monotonicMicroseconds());
    // A 4096-byte path, fully percent-encoded, is 12288 characters and fits. Exactly 16384 still
    // passes; 16385 is refused.
    if (url && arguments.first().toString().size() > kLongestAddress) {
        qCWarning(log::app(), "Instance bus: refused an address too long to be a document's.");
        connection.send(
            message.createErrorReply(QDBusError::InvalidArgs, QStringLiteral("Address too long.")));
        return true;
    }
    // On our own thread, whichever one the bus delivered on.
    QMetaObject::invokeMethod(
        this, [this, message, connection] { answerIfSameUser(message, connection); },
        Qt::QueuedConnection);
    return true;
}

// The sender's service() is the unique name the bus itself put on the message, so the bus can tell
// which user owns it. The question is asynchronous and does not hold up this thread.
void DBusInstanceBus::answerIfSameUser(const QDBusMessage& message,
                                       const QDBusConnection& connection) {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixUser"));
    ask << message.service();
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, message, connection](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> user = *finished;
                // A failed query counts as a refusal, for instance when the sender has already
                // left the bus.
                if (user.isError() || user.value() != ::getuid()) {
                    qCWarning(log::app(),
                              "Instance bus: refused a hand-over from another user's process.");
                    connection.send(message.createErrorReply(
                        QDBusError::AccessDenied, QStringLiteral("Not this user's instance.")));
                    return;
                }
                // Replies first, so a slow handler cannot use up the sender's time limit.
                connection.send(message.createReply());
                qCDebug(log::app(), "hop hand-over taken at %lld us", log::monotonicMicroseconds());
                deliver(message);
            });
}

// With no handler set the message is dropped although the sender has its reply, so both observers
// belong in place before this thread returns to its event loop.
void DBusInstanceBus::deliver(const QDBusMessage& message) {
    if (message.member() == urlMember) {
        if (urlHandler_)
            urlHandler_(message.arguments().first().toString());
    } else if (handler_) {
        handler_();
    }
}

std::unique_ptr<InstanceBus> makeSessionInstanceBus(const QString& notificationName,
                                                    const QString& lockPath) {
    return std::make_unique<DBusInstanceBus>(notificationName, lockPath);
}

}  // namespace zeto
