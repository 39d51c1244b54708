// Run on the test desktop: tools/ci/with-desktop.sh build/bench/app/zeto_bench_app [rounds]
//
// Idle memory: the resident set of `zetoreader` in the tray once start-up has settled (target:
// under 120 MB).
// First sound: from the read-selection hot key's press (xdotool) to the first sound on the null
// sink's monitor, against the `espeak-ng` program's own start to its first sound of the same
// sentence, both in one recording of the monitor (target: ours at most 100 ms more).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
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

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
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
    for (int round = 0; round < rounds; ++round) {
        qint64 from = monitor.frames();
        xdotool({"key", "super+shift+s"});
        std::optional<qint64> sound = monitor.waitForSound(from, 5000);
        xdotool({"key", "super+shift+space"});
        if (sound)
            ours.append(millisecondsBetween(from, *sound));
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
    std::printf("hot key to first sound: %.0f ms (median of %d)\n", a, rounds);
    std::printf("espeak-ng start to first sound: %.0f ms (median of %d)\n", b, rounds);
    std::printf("difference: %+.0f ms (target: at most +100 ms)\n", a - b);
    return 0;
}
