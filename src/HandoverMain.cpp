// `zetoreader` started again while the application runs: Qt Core and D-Bus only. It hands the
// running instance what the application's own second launch would, through the same code, and
// goes on to the application proper (execv: this same process, the same arguments) whenever the
// launch is not one of the plain kinds it knows: a switch, no X display, no lock held after all.
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDir>

#include "SiblingProgram.h"
#include "app/LaunchMode.h"
#include "app/SingleInstance.h"
#include "platform/instancebus/InstanceBus.h"
#include "platform/log/Log.h"
#include "platform/log/LogSink.h"
#include "platform/x11/DisplayProbe.h"

using namespace zeto;

namespace {

// What the application checks before its own hand-over: without a display it would refuse.
bool displayAsTheApplicationWants() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    return !(platform.isEmpty() || platform.startsWith("xcb")) || x11::canOpenDisplay();
}

}  // namespace

int main(int argc, char** argv) {
    const qint64 mainAt = log::monotonicMicroseconds();
    ::prctl(PR_SET_NAME, runningApplicationName, 0, 0, 0);
    QCoreApplication::setOrganizationName(QStringLiteral("ZetoReader"));
    QCoreApplication::setApplicationName(QStringLiteral("ZetoReader"));
    // Every mode but the interactive one starts with a switch.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-')
            becomeTheApplication(argv);
    if (!displayAsTheApplicationWants())
        becomeTheApplication(argv);

    QCoreApplication application(argc, argv);
    installLogSink(makeSystemLogSink().release());
    qCDebug(log::app(), "hop hand-over main at %lld us", mainAt);
    const QString lock = singleInstanceLockURL();
    // The instance ended since the launcher looked: this launch is the first now.
    if (acquireSingleInstanceLock(lock)) {
        releaseSingleInstanceLock();
        becomeTheApplication(argv);
    }
    const QStringList arguments = commandLineArguments(argc, argv);
    return handOverToRunningInstance(
        *makeSessionInstanceBus(activateExistingNotificationName(), lock), arguments,
        launchDocumentURLs(arguments, QDir::currentPath()));
}
