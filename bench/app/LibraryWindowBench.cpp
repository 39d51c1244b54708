// Run on the test desktop:
//   tools/ci/with-desktop.sh build/bench/app/zeto_bench_library_window [books,books,...] [rounds]
//
// The main window over a library of N starred books (default 20 and 1,000): the application
// starts in the tray with the library, settles, and a second launch asks it for its window. Timed
// from the second launch to the window on screen (target: under 100 ms at 1,000 books), with the
// processor time the application spent meanwhile, and its resident memory once the window has
// settled against the same process idle before it (target: at most 150 MB more). Each round is
// a fresh application; the sizes take turns round by round.
#include <unistd.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QUuid>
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

using zeto::measures::cpuMilliseconds;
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
    double shownMs = -1, cpuMs = 0, idleMB = 0, windowMB = 0;
};

std::optional<Round> openMainWindow(int books) {
    RunningApp app(QStringLiteral(ZETO_ZETOREADER),
                   [](AppSettings& s) { s.uiLanguage = AppLanguage::english; });
    writeLibrary(app, books);
    if (!app.start()) {
        std::fprintf(stderr, "zetoreader did not start:\n%s\n", qPrintable(app.log().right(2000)));
        return std::nullopt;
    }
    Round round;
    round.idleMB = settledResidentKB(app.pid(), waitAMoment) / 1024.0;
    const double cpuBefore = cpuMilliseconds(app.pid());
    QElapsedTimer clock;
    clock.start();
    QProcess second;
    second.setProcessEnvironment(app.environment());
    second.start(QStringLiteral(ZETO_ZETOREADER), {});
    while (clock.elapsed() < 30000 && round.shownMs < 0) {
        for (const auto& [title, frame] : app.windows())
            if (frame.width() > 600 && frame.height() > 400) {
                round.shownMs = double(clock.nsecsElapsed()) / 1e6;
                break;
            }
        if (round.shownMs < 0)
            QThread::msleep(2);
    }
    second.waitForFinished(5000);
    round.cpuMs = cpuMilliseconds(app.pid()) - cpuBefore;
    round.windowMB = settledResidentKB(app.pid(), waitAMoment) / 1024.0;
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
    QHash<int, QList<Round>> all;
    for (int r = 0; r < rounds; ++r)
        for (const int books : sizes) {
            const std::optional<Round> round = openMainWindow(books);
            if (!round)
                return 1;
            all[books].append(*round);
            std::printf(
                "%4d books, round %d: second launch to the main window %.0f ms, processor "
                "%.0f ms; resident %.1f MB idle, %.1f MB with the window (%+.1f MB)\n",
                books, r + 1, round->shownMs, round->cpuMs, round->idleMB, round->windowMB,
                round->windowMB - round->idleMB);
            std::fflush(stdout);
        }
    for (const int books : sizes) {
        QList<double> shown, cpu, grown;
        for (const Round& round : all[books]) {
            shown << round.shownMs;
            cpu << round.cpuMs;
            grown << round.windowMB - round.idleMB;
        }
        std::printf(
            "%d books (median of %d): main window in %.0f ms (target: under 100 ms), "
            "processor %.0f ms, %+.1f MB over idle (target: at most 150 MB)\n",
            books, rounds, median(shown), median(cpu), median(grown));
    }
    return 0;
}
