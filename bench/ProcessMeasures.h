#pragma once
// What the benchmarks read of a process from /proc and getrusage: memory in kB, processor time
// in milliseconds. A process that is gone reads as -1.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdlib>

namespace zeto::measures {

// A "Vm…:" line of /proc/PID/status ("self" for this process), in kB.
inline qint64 statusKB(const QString& process, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray name = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The resident set now (VmRSS) and the largest so far (VmHWM).
inline qint64 residentKB(qint64 pid) {
    return statusKB(QString::number(pid), "VmRSS");
}
inline qint64 peakResidentKB(qint64 pid) {
    return statusKB(QString::number(pid), "VmHWM");
}
inline double residentMB() {
    return statusKB(QStringLiteral("self"), "VmRSS") / 1024.0;
}
inline double peakResidentMiB() {
    return statusKB(QStringLiteral("self"), "VmHWM") / 1024.0;
}

// Processor time a process has used (user and system).
inline double cpuMilliseconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toDouble() + fields[12].toDouble()) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// Processor time of the calling thread alone: on a busy machine a frame's wall time includes
// the waits for a processor, this does not.
inline double threadProcessorMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

inline double rusageMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}
// This program's processor time, and that of its children that have ended.
inline double processorMs() {
    return rusageMilliseconds(RUSAGE_SELF);
}
inline double childrenCpuMilliseconds() {
    return rusageMilliseconds(RUSAGE_CHILDREN);
}

// The resident set once it has stayed within 1 MB for two seconds (at most 20 s); `pause(ms)`
// waits between looks, the caller's events going on.
template <typename Pause>
qint64 settledResidentKB(qint64 pid, Pause pause) {
    qint64 last = residentKB(pid);
    for (int waited = 0, stable = 0; waited < 20000 && stable < 2000; waited += 250) {
        pause(250);
        const qint64 now = residentKB(pid);
        stable = std::abs(now - last) > 1024 ? 0 : stable + 250;
        last = now;
    }
    return last;
}

inline double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

// "min / median / max" of the values at or above 0 (a failed round counts -1), "-" for none.
inline QString spread(QList<double> values) {
    values.removeIf([](double v) { return v < 0; });
    if (values.isEmpty())
        return QStringLiteral("-");
    std::sort(values.begin(), values.end());
    return QString::asprintf("%.1f / %.1f / %.1f", values.first(), values[values.size() / 2],
                             values.last());
}

}  // namespace zeto::measures
