// Run on the test desktop: tools/ci/with-desktop.sh build-release/bench/app/zeto_bench_start
// [rounds]
//
// Start: from the launch of `zetoreader` (a set-up profile, in the tray) to its first window
// mapped at the X server, against the same for a minimal Qt Widgets program
// (`zeto_bench_hello_window`, one label). The windows are watched at the X server itself (a map
// event of a window whose _NET_WM_PID is the child's), not polled by a helper program. Ours is
// timed to its first window of any size (the tray icon, when a tray takes it) and to its first
// window of a card's size (the ready card). Both take turns round by round, the order swapped
// every round, warm against warm: one unmeasured launch of each first, so their files are in the
// page cache; every launch of ours runs in the same profile, as a user's next launch does.
// Target: ours at most 2x the minimal program, median of the rounds' ratios.
// Quit: from SIGTERM (the quit path the tray's Quit takes) to the end of the process, once the
// application has settled in the tray. Target: at most 0.3 s.
// Beside the wall times: processor time of all threads up to the first window and over the whole
// run, and the resident memory when the window appears. ZETO_BENCH_APP names another build's
// zetoreader to measure (a build before a change, against the same bench).
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "MapWatch.h"
#include "ProcessMeasures.h"
#include "foundation/SettingsStore.h"
#include "platform/defaults/Defaults.h"
#include "support/DesktopDriver.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

using zeto::measures::childrenCpuMilliseconds;
using zeto::measures::Clock;
using zeto::measures::MapWatch;
using zeto::measures::msSince;
using zeto::measures::peakResidentKB;
using zeto::measures::residentKB;
using zeto::measures::spread;

// Processor time of every thread of a process so far, in ms, at nanosecond grain (the ticks of
// /proc/PID/stat are 10 ms, as long as a whole start of the minimal program).
double threadsCpuMs(qint64 pid) {
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// Large enough to be a window a user reads, not a tray icon.
bool isCard(const MapWatch::Mapped& window) {
    return window.width >= 100 && window.height >= 100;
}

struct Launch {
    double firstWindow = -1;
    double card = -1;
    double running = -1;
    double cpuAtWindow = -1;
    double residentAtWindowMiB = -1;
    double peakAtWindowMiB = -1;
    double quit = -1;
    double totalCpu = -1;
    // The start's hops as ours logs them, in ms from the launch, in their order.
    QList<std::pair<QString, double>> hops;
    int exitCode = -1;
    bool quitPathRan = false;
};

// The zetoreader measured: this build's, or the one ZETO_BENCH_APP names.
QString measuredProgram() {
    return qEnvironmentVariable("ZETO_BENCH_APP", QStringLiteral(ZETO_ZETOREADER));
}

class Bench {
public:
    Bench()
        : profile_(measuredProgram(), [](AppSettings& s) { s.uiLanguage = AppLanguage::english; }) {
    }

    Launch launch(bool ours) {
        Launch out;
        const QString logPath = logs_.filePath(QStringLiteral("run.log"));
        QFile::remove(logPath);
        QProcess process;
        QProcessEnvironment environment = profile_.environment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("zetoreader.app.debug=true"));
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(logPath);
        process.setStandardErrorFile(logPath, QIODevice::Append);
        const double cpuBefore = childrenCpuMilliseconds();
        watch_.reset();
        const Clock::time_point t0 = Clock::now();
        process.start(ours ? measuredProgram() : QStringLiteral(ZETO_HELLO_WINDOW), {});
        if (!process.waitForStarted(10000))
            return out;
        const qint64 pid = process.processId();
        QFile log(logPath);
        auto readLog = [&] {
            if (out.running < 0 && ours) {
                if (!log.isOpen())
                    log.open(QIODevice::ReadOnly);
                if (log.readAll().contains("ZetoReader is running."))
                    out.running = msSince(t0);
                log.seek(0);
            }
        };
        bool measured = false;
        watch_.watch(
            pid, t0, 20000,
            [&](const std::vector<MapWatch::Mapped>& mapped) {
                if (!mapped.empty() && !measured) {
                    measured = true;
                    out.cpuAtWindow = threadsCpuMs(pid);
                    out.residentAtWindowMiB = residentKB(pid) / 1024.0;
                    out.peakAtWindowMiB = peakResidentKB(pid) / 1024.0;
                }
                const bool card = std::any_of(mapped.begin(), mapped.end(), isCard);
                return card && (!ours || out.running >= 0);
            },
            readLog);
        const auto& mapped = watch_.mapped();
        if (!mapped.empty())
            out.firstWindow = mapped.front().ms;
        for (const auto& window : mapped)
            if (isCard(window)) {
                out.card = window.ms;
                break;
            }
        if (ours) {
            // Settled in the tray: what the start set going has finished.
            waitUntil([] { return false; }, 1500);
            const Clock::time_point asked = Clock::now();
            ::kill(pid_t(pid), SIGTERM);
            if (process.waitForFinished(15000))
                out.quit = msSince(asked);
            out.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
            QFile whole(logPath);
            const QString text =
                whole.open(QIODevice::ReadOnly) ? QString::fromUtf8(whole.readAll()) : QString();
            out.quitPathRan = text.contains(QLatin1String("Quitting: saving"));
            // The log's clock is this one's (steady, microseconds since the same epoch).
            const qint64 launchedUs =
                std::chrono::duration_cast<std::chrono::microseconds>(t0.time_since_epoch())
                    .count();
            static const QRegularExpression hop(QStringLiteral("hop start (.+) at (\\d+) us"));
            for (auto match = hop.globalMatch(text); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                out.hops.append(
                    {found.captured(1), (found.captured(2).toLongLong() - launchedUs) / 1000.0});
            }
        } else {
            process.kill();
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        out.totalCpu = childrenCpuMilliseconds() - cpuBefore;
        return out;
    }
    bool ok() const { return watch_.ok(); }

private:
    RunningApp profile_;
    QTemporaryDir logs_;
    MapWatch watch_;
};

double loadAverage() {
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0).toDouble() : -1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // `--profile HOME`: writes the set-up profile the launches run in there, for a profiler's run.
    if (QCoreApplication::arguments().value(1) == QLatin1String("--profile")) {
        const QString home = QCoreApplication::arguments().value(2);
        AppSettings settings = AppSettings::defaults();
        settings.uiLanguage = AppLanguage::english;
        auto defaults =
            makeSuiteDefaults(home + QStringLiteral("/.config/ZetoReader/ZetoReader.ini"));
        SettingsStore::save(settings, *defaults);
        return defaults->sync() ? 0 : 1;
    }
    const int rounds =
        std::max(1, QCoreApplication::arguments().value(1, QStringLiteral("9")).toInt());
    TrayHost tray;
    Bench bench;
    if (!bench.ok()) {
        std::fprintf(stderr, "No X display to watch: run this on the test desktop.\n");
        return 1;
    }
    std::printf("%s; tray host %s; load %.2f\n", qPrintable(measuredProgram()),
                tray.isUp() ? "up" : "missing", loadAverage());
    // Unmeasured: the files of both into the page cache.
    bench.launch(true);
    bench.launch(false);

    QList<double> window, card, running, quit, hello, ratioWindow, ratioCard;
    QList<double> cpuOurs, cpuHello, totalOurs, totalHello, rssOurs, rssHello, peakOurs;
    bool quitsClean = true;
    QList<QString> hopNames;
    QHash<QString, QList<double>> hopTimes;
    for (int round = 0; round < rounds; ++round) {
        Launch ours, theirs;
        if (round % 2 == 0) {
            ours = bench.launch(true);
            theirs = bench.launch(false);
        } else {
            theirs = bench.launch(false);
            ours = bench.launch(true);
        }
        std::printf(
            "round %d: zetoreader first window %.1f ms, card %.1f ms, running %.1f ms, cpu %.1f "
            "ms, rss %.1f MiB (peak %.1f); quit %.1f ms (exit %d%s), cpu of the run %.0f ms | "
            "hello window %.1f ms, cpu %.1f ms, rss %.1f MiB\n",
            round + 1, ours.firstWindow, ours.card, ours.running, ours.cpuAtWindow,
            ours.residentAtWindowMiB, ours.peakAtWindowMiB, ours.quit, ours.exitCode,
            ours.quitPathRan ? "" : ", NO QUIT PATH", ours.totalCpu, theirs.card,
            theirs.cpuAtWindow, theirs.residentAtWindowMiB);
        std::fflush(stdout);
        quitsClean = quitsClean && ours.exitCode == 0 && ours.quitPathRan;
        window << ours.firstWindow;
        card << ours.card;
        running << ours.running;
        quit << ours.quit;
        hello << theirs.card;
        if (theirs.card > 0) {
            ratioWindow << ours.firstWindow / theirs.card;
            ratioCard << ours.card / theirs.card;
        }
        cpuOurs << ours.cpuAtWindow;
        cpuHello << theirs.cpuAtWindow;
        totalOurs << ours.totalCpu;
        totalHello << theirs.totalCpu;
        rssOurs << ours.residentAtWindowMiB;
        peakOurs << ours.peakAtWindowMiB;
        rssHello << theirs.residentAtWindowMiB;
        for (const auto& [name, ms] : ours.hops) {
            if (!hopNames.contains(name))
                hopNames << name;
            hopTimes[name] << ms;
        }
    }
    std::printf("load %.2f\nmin / median / max over %d rounds:\n", loadAverage(), rounds);
    std::printf("  zetoreader first window    %s ms\n", qPrintable(spread(window)));
    std::printf("  zetoreader ready card      %s ms\n", qPrintable(spread(card)));
    std::printf("  zetoreader \"is running\"    %s ms\n", qPrintable(spread(running)));
    std::printf("  hello window               %s ms\n", qPrintable(spread(hello)));
    std::printf("  ratio first window / hello %s (target: median at most 2)\n",
                qPrintable(spread(ratioWindow)));
    std::printf("  ratio ready card / hello   %s\n", qPrintable(spread(ratioCard)));
    std::printf("  cpu to the window          ours %s ms, hello %s ms\n",
                qPrintable(spread(cpuOurs)), qPrintable(spread(cpuHello)));
    std::printf("  cpu of the whole run       ours %s ms, hello %s ms\n",
                qPrintable(spread(totalOurs)), qPrintable(spread(totalHello)));
    std::printf("  rss at the window          ours %s MiB (peak %s), hello %s MiB\n",
                qPrintable(spread(rssOurs)), qPrintable(spread(peakOurs)),
                qPrintable(spread(rssHello)));
    std::printf("  quit (SIGTERM to exit)     %s ms (target: at most 300)%s\n",
                qPrintable(spread(quit)), quitsClean ? "" : "; a quit did not end cleanly");
    std::printf("  ours' start hops, ms from the launch:\n");
    for (const QString& name : hopNames)
        std::printf("    %-26s %s\n", qPrintable(name), qPrintable(spread(hopTimes[name])));
    return 0;
}
