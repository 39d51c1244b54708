#pragma once
#include <QMutex>
#include <QStringList>

#include "platform/log/LogSink.h"

namespace zeto {

// Keeps every line written to it, for tests that check what was (or was not) logged.
class RecordingLogSink : public LogSink {
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString message;
    };

    void write(QtMsgType type, const QString& category, const QString& message) override {
        QMutexLocker lock(&mutex_);
        lines_.push_back({type, category, message});
    }
    QList<Line> lines() const {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    // Lines whose message contains `text`.
    int count(const QString& text) const {
        QMutexLocker lock(&mutex_);
        int n = 0;
        for (const Line& line : lines_) n += line.message.contains(text) ? 1 : 0;
        return n;
    }
    void clear() {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

private:
    mutable QMutex mutex_;
    QList<Line> lines_;
};

}  // namespace zeto
