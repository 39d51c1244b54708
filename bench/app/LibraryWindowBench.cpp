// Run on the test desktop:
//   tools/ci/with-desktop.sh build/bench/app/zeto_bench_library_window [books,books,...] [rounds]
// (ZETO_BENCH_APP=path/to/zetoreader times another build's.)
//
// The main window over a library of N starred books (default 20 and 1,000): the application
// starts in the tray with the library, settles, and a second launch asks it for its window. Timed
// from the second launch to the window mapped at the X server (a map event of a window of the
// application's, 600 x 400 or more; target: under 100 ms at 1,000 books) and to its first frame
// (the application's "main window painted" hop, the turn after the window's first paint), with the
// processor time the application spent meanwhile, and its resident memory once the window has
// settled against the same process idle before it (target: at most 150 MB more). Each round is
// a fresh application; the sizes take turns round by round. Beside it: the processor time of a
// second launch's own process (one more launch, to the window already up), the load average, and
// the hops both processes log ("hop … at … us"), in ms from the launch.
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "MapWatch.h"
#include "ProcessMeasures.h"
#include "support/DesktopDriver.h"
#include "support/TestEnvironment.h"

using namespace zeto;
using namespace zeto::test;

namespace {

using zeto::measures::Clock;
using zeto::measures::cpuMilliseconds;
using zeto::measures::MapWatch;
using zeto::measures::median;
using zeto::measures::residentKB;
using zeto::measures::settledResidentKB;

// Waits with this program's events going on.
void waitAMoment(int ms) {
    waitUntil([] { return false; }, ms);
}

// A library file of `count` starred books, each a link to one small PDF.
void writeLibrary(RunningApp& app, int count) {
    const QString books = app.home() + QStringLiteral("/books");
    QDir().mkpath(books);
    QDir().mkpath(app.dataFolder());
    QJsonArray rows;
    // The store counts seconds from 2001-01-01.
    const double now = double(QDateTime::currentSecsSinceEpoch()) - 978307200.0;
    for (int i = 0; i < count; ++i) {
        const QString path = books + QStringLiteral("/book-%1.pdf").arg(i, 4, 10, QLatin1Char('0'));
        QFile::link(QStringLiteral(ZETO_SOURCE_DIR "/tests/fixtures/documents/hebrew-cairo.pdf"),
                    path);
        rows.append(
            QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
                        {"title", QStringLiteral("Book number %1").arg(i)},
                        {"path", path},
                        {"fingerprint", QJsonObject{{"sectionCount", 10}, {"textHash", "0"}}},
                        {"sectionIndex", 0},
                        {"lastOpened", now - i * 60},
                        {"isFinished", false},
                        {"isStarred", true}});
    }
    QFile file(app.dataFolder() + QStringLiteral("/library.json"));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

struct Round {
    double shownMs = -1, frameMs = -1, cpuMs = 0, idleMB = 0, windowMB = 0, launchCpuMs = -1;
    QList<std::pair<QString, double>> hops;
};

qint64 steadyMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double loadAverage() {
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0).toDouble() : -1;
}

// The hops logged at or after `fromUs`, in ms from it.
void addHops(Round& round, const QString& log, qint64 fromUs, const QString& who) {
    static const QRegularExpression hop(QStringLiteral("hop (.+?) at (\\d+) us"));
    for (auto match = hop.globalMatch(log); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const qint64 at = found.captured(2).toLongLong();
        if (at >= fromUs)
            round.hops.append({who + found.captured(1), (at - fromUs) / 1000.0});
    }
}

// A second launch's own processor time: its shell's children's, which the shell prints once the
// launch has ended (fields 16 and 17 of /proc/PID/stat).
QString program() {
    return qEnvironmentVariable("ZETO_BENCH_APP", QStringLiteral(ZETO_ZETOREADER));
}

double launchProcessorMs(const QProcessEnvironment& environment) {
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("\"$0\"; cat /proc/$$/stat"), program()});
    if (!shell.waitForFinished(30000))
        return -1;
    const QByteArray line = shell.readAllStandardOutput().trimmed();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 15)
        return -1;
    return (fields[13].toDouble() + fields[14].toDouble()) * 1000.0 / sysconf(_SC_CLK_TCK);
}

std::optional<Round> openMainWindow(int books, MapWatch& watch) {
    RunningApp app(program(), [](AppSettings& s) { s.uiLanguage = AppLanguage::english; });
    writeLibrary(app, books);
    app.setEnvironmentValue(QStringLiteral("QT_LOGGING_RULES"),
                            QStringLiteral("zetoreader.app.debug=true"));
    if (!app.start()) {
        std::fprintf(stderr, "zetoreader did not start:\n%s\n", qPrintable(app.log().right(2000)));
        return std::nullopt;
    }
    Round round;
    round.idleMB = settledResidentKB(app.pid(), waitAMoment) / 1024.0;
    const double cpuBefore = cpuMilliseconds(app.pid());
    watch.reset();
    const Clock::time_point launched = Clock::now();
    const qint64 launchedUs = steadyMicroseconds();
    QProcess second;
    second.setProcessEnvironment(app.environment());
    second.start(program(), {});
    watch.watch(
        app.pid(), launched, 30000,
        [&](const std::vector<MapWatch::Mapped>& mapped) {
            for (const MapWatch::Mapped& window : mapped)
                if (window.width > 600 && window.height > 400) {
                    round.shownMs = window.ms;
                    return true;
                }
            return false;
        },
        [] {});
    second.waitForFinished(5000);
    round.cpuMs = cpuMilliseconds(app.pid()) - cpuBefore;
    round.windowMB = settledResidentKB(app.pid(), waitAMoment) / 1024.0;
    addHops(round, QString::fromUtf8(second.readAllStandardError()), launchedUs,
            QStringLiteral("launch: "));
    addHops(round, app.log(), launchedUs, QStringLiteral("running: "));
    std::sort(round.hops.begin(), round.hops.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [name, ms] : round.hops)
        if (name == QLatin1String("running: main window painted") && round.frameMs < 0)
            round.frameMs = ms;
    round.launchCpuMs = launchProcessorMs(app.environment());
    app.stop(SIGTERM);
    if (round.shownMs < 0) {
        std::fprintf(stderr, "%d books: no main window\n", books);
        return std::nullopt;
    }
    return round;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QList<int> sizes{20, 1000};
    if (argc > 1) {
        sizes.clear();
        for (const QString& n : QString::fromLocal8Bit(argv[1]).split(QLatin1Char(',')))
            sizes << std::max(0, n.toInt());
    }
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    TrayHost tray;
    if (!tray.isUp()) {
        std::fprintf(stderr, "no tray host (trayer)\n");
        return 1;
    }
    MapWatch watch;
    if (!watch.ok()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    QHash<int, QList<Round>> all;
    for (int r = 0; r < rounds; ++r)
        for (const int books : sizes) {
            const std::optional<Round> round = openMainWindow(books, watch);
            if (!round)
                return 1;
            all[books].append(*round);
            std::printf(
                "%4d books, round %d: second launch to the main window %.0f ms (its first frame "
                "%.0f ms), processor %.0f ms (the launch's own %.0f ms); resident %.1f MB idle, "
                "%.1f MB with the window (%+.1f MB); load %.2f\n",
                books, r + 1, round->shownMs, round->frameMs, round->cpuMs, round->launchCpuMs,
                round->idleMB, round->windowMB, round->windowMB - round->idleMB, loadAverage());
            for (const auto& [name, ms] : round->hops)
                std::printf("      %6.1f ms  %s\n", ms, qPrintable(name));
            std::fflush(stdout);
        }
    for (const int books : sizes) {
        QList<double> shown, frame, cpu, grown, launchCpu;
        for (const Round& round : all[books]) {
            shown << round.shownMs;
            frame << round.frameMs;
            cpu << round.cpuMs;
            grown << round.windowMB - round.idleMB;
            launchCpu << round.launchCpuMs;
        }
        std::printf(
            "%d books (median of %d): main window in %.0f ms (target: under 100 ms), its first "
            "frame in %.0f ms, processor %.0f ms (the launch's own %.0f ms), %+.1f MB over idle "
            "(target: at most 150 MB); load %.2f\n",
            books, rounds, median(shown), median(frame), median(cpu), median(launchCpu),
            median(grown), loadAverage());
    }
    return 0;
}
