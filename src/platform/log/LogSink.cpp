/*
 * Passes Qt's log messages to one process-wide sink, held in an atomic pointer because any thread
 * may log.
 */
#include "platform/log/LogSink.h"

#include <QMutex>
#include <atomic>

namespace zeto {
namespace {
std::atomic<LogSink*> currentSink{nullptr};

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (LogSink* sink = currentSink.load()) {
        sink->write(type, QString::fromUtf8(context.category ? context.category : "default"),
                    message);
    }
}
}  // namespace

void installLogSink(LogSink* sink) {
    // Stored before the handler goes in, so its first message already finds the sink.
    currentSink.store(sink);
    qInstallMessageHandler(sink ? handler : nullptr);
}

}  // namespace zeto
