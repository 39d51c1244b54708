/*
 * Picks where log lines go on Linux and writes them there. makeSystemLogSink chooses the journal
 * when support is built in, its socket exists and ZETO_LOG does not ask for standard error;
 * otherwise lines go to standard error with a level name.
 */
#include <QFileInfo>
#include <QMutex>
#include <cstdio>

#include "platform/log/LogSink.h"

#ifdef ZETO_HAVE_JOURNALD
#include <syslog.h>
#include <systemd/sd-journal.h>
#endif

namespace zeto {
namespace {

const char* levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "error";
        case QtFatalMsg:
            return "fault";
    }
    // Reached only by a value outside the cases above.
    return "info";
}

class StderrLogSink : public LogSink {
public:
    void write(QtMsgType type, const QString& category, const QString& message) override {
        // Lines from several threads go out one after another, and the lock covers the flush too.
        QMutexLocker lock(&mutex_);
        std::fprintf(stderr, "%s [%s] %s\n", qPrintable(category), levelName(type),
                     message.toUtf8().constData());
        std::fflush(stderr);
    }

private:
    QMutex mutex_;
};

#ifdef ZETO_HAVE_JOURNALD
class JournalLogSink : public LogSink {
public:
    void write(QtMsgType type, const QString& category, const QString& message) override {
        // Stands for a type outside the cases below; a real info message goes out one step higher,
        // as notice.
        int priority = LOG_INFO;
        switch (type) {
            case QtDebugMsg:
                priority = LOG_DEBUG;
                break;
            case QtInfoMsg:
                priority = LOG_NOTICE;
                break;
            case QtWarningMsg:
                priority = LOG_WARNING;
                break;
            case QtCriticalMsg:
                priority = LOG_ERR;
                break;
            case QtFatalMsg:
                priority = LOG_CRIT;
                break;
        }
        // Each field is a format string followed by its arguments, and the null pointer ends the
        // list. The temporary byte arrays live until the call returns.
        sd_journal_send("MESSAGE=%s", message.toUtf8().constData(), "PRIORITY=%i", priority,
                        "SYSLOG_IDENTIFIER=zetoreader", "ZETO_CATEGORY=%s",
                        category.toUtf8().constData(), nullptr);
    }
};
#endif

}  // namespace

bool logStaysOnTheTerminal() {
    return qEnvironmentVariable("ZETO_LOG") == QLatin1String("stderr");
}

std::unique_ptr<LogSink> makeSystemLogSink() {
#ifdef ZETO_HAVE_JOURNALD
    // ZETO_LOG=stderr keeps a developer's or a test's run readable on its own terminal.
    if (!logStaysOnTheTerminal() &&
        QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket")))
        return std::make_unique<JournalLogSink>();
#endif
    // Also the fallback when the build has journal support but no socket is there.
    return std::make_unique<StderrLogSink>();
}

}  // namespace zeto
