// Run on the test desktop: tools/ci/with-desktop.sh build/bench/app/zeto_bench_app [rounds]
//
// Idle memory: the resident set of `zetoreader` in the tray once start-up has settled (target:
// under 120 MB).
// First sound: from the read-selection hot key's press (xdotool) to the first sound on the null
// sink's monitor, against the `espeak-ng` program's own start to its first sound of the same
// sentence, both in one recording of the monitor (target: ours at most 50 ms more, median of the
// rounds). Each hop on the way is timed from the application's "hop … at … us" debug lines, which
// share the monotonic clock with this program; the last hop, to the monitor, also holds the
// monitor's own lag, which the espeak-ng figure holds as well.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "support/DesktopDriver.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

const QString kSentence =
    QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank.");

// VmRSS of a process, in kB.
qint64 residentKB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The resident set once it has stayed within 1 MB for two seconds (at most 20 s).
qint64 settledResidentKB(qint64 pid) {
    QElapsedTimer clock, stable;
    clock.start();
    stable.start();
    qint64 last = residentKB(pid);
    while (clock.elapsed() < 20000 && stable.elapsed() < 2000) {
        waitUntil([] { return false; }, 250);
        const qint64 now = residentKB(pid);
        if (std::abs(now - last) > 1024)
            stable.restart();
        last = now;
    }
    return last;
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double millisecondsBetween(qint64 from, qint64 to) {
    return double(to - from) * 1000.0 / MonitorRecording::kRate;
}

qint64 nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The hops of a read, in their order, as the application names them; the first is the X server's
// time of the key press (its monotonic clock in milliseconds), which the hot key's line carries.
const QStringList kHops = {"key press",          "hot key",        "keys released",
                           "selection read",     "speech request", "first audio synthesized",
                           "first sound written"};

// The first stamp of each hop in `log`: microseconds, or -1 when the hop was not logged.
QList<qint64> hopStamps(const QString& log) {
    QList<qint64> stamps(kHops.size(), -1);
    static const QRegularExpression line(QStringLiteral("hop ([a-z ]+) at (\\d+) us"));
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype hop = kHops.indexOf(match.captured(1));
        if (hop >= 0 && stamps[hop] < 0)
            stamps[hop] = match.captured(2).toLongLong();
    }
    static const QRegularExpression server(QStringLiteral("server time (\\d+) ms"));
    if (const QRegularExpressionMatch match = server.match(log); match.hasMatch())
        stamps[0] = match.captured(1).toLongLong() * 1000;
    return stamps;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    TrayHost tray;
    if (!tray.isUp()) {
        std::fprintf(stderr, "no tray host (trayer)\n");
        return 1;
    }
    RunningApp app(QStringLiteral(ZETO_ZETOREADER));
    if (!app.start()) {
        std::fprintf(stderr, "zetoreader did not start:\n%s\n", qPrintable(app.log()));
        return 1;
    }
    const qint64 idle = settledResidentKB(app.pid());
    std::printf("idle resident memory in the tray: %.1f MB (target: under 120 MB)\n",
                idle / 1024.0);

    SelectionWindow window(QStringLiteral(ZETO_SELECTION_WINDOW), kSentence, false);
    MonitorRecording monitor;
    if (!window.waitReady() || !monitor.isRecording() || !monitor.waitForSilence(300, 5000)) {
        std::fprintf(stderr, "no selection window or no monitor recording\n");
        return 1;
    }
    QList<double> ours, theirs;
    // Per hop, the milliseconds since the hop before it; the last is the way to the monitor.
    QList<QList<double>> hops(kHops.size() + 1);
    for (int round = 0; round < rounds; ++round) {
        const qsizetype logFrom = app.log().size();
        qint64 from = monitor.frames();
        const qint64 pressed = nowMicroseconds();
        xdotool({"key", "super+shift+s"});
        std::optional<qint64> sound = monitor.waitForSound(from, 5000);
        xdotool({"key", "super+shift+space"});
        if (sound) {
            ours.append(millisecondsBetween(from, *sound));
            const qint64 heard = pressed + qint64(millisecondsBetween(from, *sound) * 1000);
            // The lines are written before the sound, but may reach us after it.
            QList<qint64> stamps;
            waitUntil(
                [&] {
                    stamps = hopStamps(app.log().mid(logFrom));
                    return !stamps.contains(-1);
                },
                1000);
            qint64 last = pressed;
            std::printf("round %d:", round + 1);
            for (qsizetype hop = 0; hop <= kHops.size(); ++hop) {
                const qint64 at = hop < kHops.size() ? stamps[hop] : heard;
                if (at < 0)
                    continue;
                const double ms = (at - last) / 1000.0;
                hops[hop].append(ms);
                std::printf(" %s +%.1f", hop < kHops.size() ? qPrintable(kHops[hop]) : "monitor",
                            ms);
                last = at;
            }
            std::printf(" = %.0f ms\n", ours.last());
        }
        monitor.waitForSilence(300, 5000);

        from = monitor.frames();
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"), {"-v", "en-us", kSentence});
        sound = monitor.waitForSound(from, 5000);
        espeak.kill();
        espeak.waitForFinished(3000);
        if (sound)
            theirs.append(millisecondsBetween(from, *sound));
        monitor.waitForSilence(300, 5000);
    }
    app.stop(SIGTERM);
    if (ours.size() < rounds || theirs.size() < rounds) {
        std::fprintf(stderr, "no sound in some rounds (ours %d, espeak-ng %d of %d)\n",
                     int(ours.size()), int(theirs.size()), rounds);
        return 1;
    }
    const double a = median(ours), b = median(theirs);
    std::printf("hops (median of %d, each from the one before):\n", rounds);
    std::printf("  %-26s %6.1f ms\n", "xdotool to the X server", median(hops[0]));
    for (qsizetype hop = 1; hop < hops.size(); ++hop)
        std::printf("  %-26s %6.1f ms\n",
                    hop < kHops.size() ? qPrintable(kHops[hop]) : "on the monitor",
                    median(hops[hop]));
    std::printf("hot key to first sound: %.0f ms (median of %d)\n", a, rounds);
    std::printf("espeak-ng start to first sound: %.0f ms (median of %d)\n", b, rounds);
    std::printf("difference: %+.0f ms (target: at most +50 ms)\n", a - b);
    // Every gap the sound server had to fill in our streams: the output buffer is too short when
    // there are any.
    static const QRegularExpression closed(
        QStringLiteral("PulseAudio stream closed after ([0-9.]+) s with (\\d+) underruns"));
    double seconds = 0;
    int underruns = 0;
    for (auto it = closed.globalMatch(app.log()); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        seconds += match.captured(1).toDouble();
        underruns += match.captured(2).toInt();
    }
    std::printf("output underruns: %d in %.1f s of streams (target: none)\n", underruns, seconds);
    return 0;
}
