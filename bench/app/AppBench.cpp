// Run on the test desktop: tools/ci/with-desktop.sh build/bench/app/zeto_bench_app [rounds]
//
// Idle memory: the resident set of `zetoreader` in the tray once start-up has settled (target:
// under 120 MB).
// First sound: selections of 13, 200 and 1,000 words in a Qt and in a GTK window, read with the
// hot key. Ours runs from the key press as the X server stamped it (the hot key's line carries
// that time, on the monotonic clock this program shares) to the first sound on the null sink's
// monitor; the `espeak-ng` program's from its start to its first sound of the same text. The two
// take turns round by round, warm against warm (the application is running, the program's files
// are in the page cache after the first round), so a change in the machine's load lands on both.
// Target: ours at most 25 ms more, median of the rounds, at every length. Each hop on the way is
// timed from the application's "hop … at … us" debug lines; the last hop, to the monitor, also
// holds the monitor's own lag, which the espeak-ng figure holds as well. Beside the wall times:
// the processor time each side spent on a read and the resident memory.
// The hot key goes as `xdotool key` sends it: the modifiers come up first, the chord's key last.
// With ZETO_BENCH_KEY_FIRST set, the chord's key comes up first and the modifiers 30 ms later, as
// a hand often lets go. ZETO_BENCH_APP names another build's zetoreader to measure.
#include <sys/resource.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "ProcessMeasures.h"
#include "support/DesktopDriver.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

using zeto::measures::childrenCpuMilliseconds;
using zeto::measures::cpuMilliseconds;
using zeto::measures::median;
using zeto::measures::peakResidentKB;
using zeto::measures::residentKB;
using zeto::measures::settledResidentKB;

// Waits with this program's events going on.
void waitAMoment(int ms) {
    waitUntil([] { return false; }, ms);
}

const QString kSentence =
    QStringLiteral("The quick brown fox jumps over the lazy dog near the river bank.");

// A selection of `words` words of plain English prose.
QString selectionOf(int words) {
    if (words == 13)
        return kSentence;
    const QStringList vocabulary =
        QStringLiteral(
            "the reader listens while every word is marked on the screen and the "
            "voice keeps a steady pace")
            .split(QLatin1Char(' '));
    QStringList text;
    for (int i = 0; i < words; ++i) text << vocabulary[i % vocabulary.size()];
    return text.join(QLatin1Char(' ')) + QLatin1Char('.');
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

struct Totals {
    QList<double> ours, theirs, oursCpu, theirsCpu, theirsPeakMB, boxesAfterSound;
    // Per hop, the milliseconds since the one before; [0] holds the last, to the monitor.
    QList<QList<double>> hops = QList<QList<double>>(kHops.size());
};

// One window's selection, `rounds` rounds of ours then espeak-ng's.
bool measure(RunningApp& app, MonitorRecording& monitor, bool gtk, int words, int rounds,
             Totals& totals) {
    const QString text = selectionOf(words);
    SelectionWindow window(
        gtk ? QStringLiteral(ZETO_GTK_SELECTION_WINDOW) : QStringLiteral(ZETO_SELECTION_WINDOW),
        text, gtk);
    if (!window.waitReady() || !monitor.waitForSilence(300, 5000)) {
        std::fprintf(stderr, "no %s selection window or no silence\n", gtk ? "GTK" : "Qt");
        return false;
    }
    waitUntil([] { return false; }, 300);  // the window has the focus and its bridge is up
    const char* kind = gtk ? "GTK" : "Qt";
    for (int round = 0; round < rounds; ++round) {
        const qsizetype logFrom = app.log().size();
        qint64 from = monitor.frames();
        const qint64 started = nowMicroseconds();
        const double cpuBefore = cpuMilliseconds(app.pid());
        if (qEnvironmentVariableIsSet("ZETO_BENCH_KEY_FIRST"))
            xdotool({"keydown", "super+shift+s", "keyup", "s", "sleep", "0.03", "keyup",
                     "super+shift"});
        else
            xdotool({"key", "super+shift+s"});
        std::optional<qint64> sound = monitor.waitForSound(from, 5000);
        if (!sound) {
            std::fprintf(stderr, "%s, %d words: no sound in round %d\n", kind, words, round + 1);
            return false;
        }
        const qint64 heard = started + qint64(millisecondsBetween(from, *sound) * 1000);
        // The lines are written before the sound, but may reach us after it; the boxes' line
        // may come after the sound.
        QList<qint64> stamps;
        std::optional<qint64> boxed;
        static const QRegularExpression boxesLine(
            QStringLiteral("hop first word boxes at (\\d+) us"));
        waitUntil(
            [&] {
                const QString log = app.log().mid(logFrom);
                stamps = hopStamps(log);
                if (const auto m = boxesLine.match(log); m.hasMatch())
                    boxed = m.captured(1).toLongLong();
                return !stamps.contains(-1) && boxed;
            },
            2000);
        xdotool({"key", "super+shift+space"});
        totals.oursCpu.append(cpuMilliseconds(app.pid()) - cpuBefore);
        if (stamps[0] < 0) {
            std::fprintf(stderr, "no key press time in the log\n");
            return false;
        }
        totals.ours.append((heard - stamps[0]) / 1000.0);
        std::printf("%s %4d words, round %d:", kind, words, round + 1);
        qint64 last = stamps[0];
        for (qsizetype hop = 1; hop <= kHops.size(); ++hop) {
            const qint64 at = hop < kHops.size() ? stamps[hop] : heard;
            if (at < 0)
                continue;
            const double ms = (at - last) / 1000.0;
            totals.hops[hop < kHops.size() ? hop : 0].append(ms);
            std::printf(" %s +%.1f", hop < kHops.size() ? qPrintable(kHops[hop]) : "monitor", ms);
            last = at;
        }
        std::printf(" = %.0f ms", totals.ours.last());
        if (boxed) {
            totals.boxesAfterSound.append((*boxed - heard) / 1000.0);
            std::printf("; first word boxes %+.0f ms from the sound",
                        totals.boxesAfterSound.last());
        }
        monitor.waitForSilence(300, 5000);

        from = monitor.frames();
        const double childrenBefore = childrenCpuMilliseconds();
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"), {"-v", "en-us", text});
        sound = monitor.waitForSound(from, 5000);
        const qint64 peak = peakResidentKB(espeak.processId());
        espeak.kill();
        espeak.waitForFinished(3000);
        if (!sound) {
            std::fprintf(stderr, "\nespeak-ng: no sound\n");
            return false;
        }
        totals.theirs.append(millisecondsBetween(from, *sound));
        totals.theirsCpu.append(childrenCpuMilliseconds() - childrenBefore);
        if (peak > 0)
            totals.theirsPeakMB.append(peak / 1024.0);
        std::printf("; espeak-ng %.0f ms\n", totals.theirs.last());
        std::fflush(stdout);
        monitor.waitForSilence(300, 5000);
    }
    return true;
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
    RunningApp app(qEnvironmentVariable("ZETO_BENCH_APP", QStringLiteral(ZETO_ZETOREADER)));
    if (!app.start()) {
        std::fprintf(stderr, "zetoreader did not start:\n%s\n", qPrintable(app.log()));
        return 1;
    }
    const qint64 idle = settledResidentKB(app.pid(), waitAMoment);
    std::printf("idle resident memory in the tray: %.1f MB (target: under 120 MB)\n",
                idle / 1024.0);
    MonitorRecording monitor;
    if (!monitor.isRecording()) {
        std::fprintf(stderr, "no monitor recording\n");
        return 1;
    }
    bool met = true;
    QStringList summary;
    for (const bool gtk : {false, true}) {
        for (const int words : {13, 200, 1000}) {
            Totals totals;
            if (!measure(app, monitor, gtk, words, rounds, totals)) {
                app.stop(SIGTERM);
                return 1;
            }
            const double a = median(totals.ours), b = median(totals.theirs);
            met = met && a - b <= 25;
            std::printf("%s window, %d words (median of %d, each hop from the one before):\n",
                        gtk ? "GTK" : "Qt", words, rounds);
            for (qsizetype hop = 1; hop <= kHops.size(); ++hop)
                std::printf("  %-26s %6.1f ms\n",
                            hop < kHops.size() ? qPrintable(kHops[hop]) : "on the monitor",
                            median(totals.hops[hop < kHops.size() ? hop : 0]));
            std::printf(
                "  key press at the X server to first sound: %.0f ms; espeak-ng start to "
                "first sound: %.0f ms; difference %+.0f ms (target: at most +25 ms)\n",
                a, b, a - b);
            std::printf("  first word boxes, from the first sound: %+.0f ms\n",
                        median(totals.boxesAfterSound));
            std::printf(
                "  processor time a read: ours %.0f ms, espeak-ng %.0f ms; resident: ours "
                "%.1f MB, espeak-ng peak %.1f MB\n",
                median(totals.oursCpu), median(totals.theirsCpu), residentKB(app.pid()) / 1024.0,
                median(totals.theirsPeakMB));
            summary << QStringLiteral("%1 %2 words: %3 vs %4 ms (%5)")
                           .arg(gtk ? "GTK" : "Qt")
                           .arg(words)
                           .arg(a, 0, 'f', 0)
                           .arg(b, 0, 'f', 0)
                           .arg(a - b, 0, 'f', 0);
            std::fflush(stdout);
        }
    }
    app.stop(SIGTERM);
    std::printf("summary: %s\n", qPrintable(summary.join(QStringLiteral("; "))));
    std::printf("at most +25 ms behind espeak-ng at every length and window: %s\n",
                met ? "yes" : "no");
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
