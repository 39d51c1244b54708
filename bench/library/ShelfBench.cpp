// The Library page over a large library, in this process on the offscreen platform:
//   zeto_bench_shelf [books] [rounds] [prepared]
// For a library of N starred books (1,000 by default): the shelf's reload, the page's first frame
// (built and painted in a 1200 x 800 window), then frames scrolled a screen at a time to the end
// and a search (the starred filter and back), each the time from the change to its frame painted
// (target: every frame under 50 ms), with the resident memory over the process before the page and
// the processor time, and the most card widgets the page held at once, then each frame's
// processor time on the main thread alone. "prepared": the first paint prepared as after the
// application's start (PreparedStart.h). Covers drawn later on the cover cache's threads count
// once they are in.
#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <algorithm>
#include <cstdio>

#include "PreparedStart.h"
#include "ProcessMeasures.h"
#include "library/CoverCache.h"
#include "library/LibraryBookCard.h"
#include "library/LibraryShelf.h"
#include "library/LibraryView.h"

using namespace zeto;

namespace {

using zeto::measures::processorMs;
using zeto::measures::residentMB;
using zeto::measures::threadProcessorMs;

// The main thread's processor time over the last frame: beside the wall time, what the frame
// cost when the machine is busy with other work.
double lastFrameProcessorMs = 0;

// The time from `change` to the window's next frame painted, in milliseconds.
double frame(QWidget& window, const std::function<void()>& change) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = threadProcessorMs();
    change();
    QApplication::processEvents();
    window.repaint();
    lastFrameProcessorMs = threadProcessorMs() - cpu;
    return double(clock.nsecsElapsed()) / 1e6;
}

void settleCovers() {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        QApplication::processEvents();
        if (CoverCache::shared().making() == 0)
            break;
        QThread::msleep(2);
    }
    QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int books = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    QList<LibraryEntry> entries;
    for (int i = 0; i < books; ++i) {
        LibraryEntry e;
        e.id = QUuid::createUuid();
        e.title = QStringLiteral("Book number %1").arg(i);
        e.path = QStringLiteral("/nonexistent/book-%1.pdf").arg(i);
        e.isStarred = i % 2 == 0;
        e.lastOpened = QDateTime::currentDateTimeUtc().addSecs(-60 * i);
        entries.append(e);
    }
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QByteArray load =
        loadFile.open(QIODevice::ReadOnly) ? loadFile.readLine().trimmed() : QByteArray("unknown");
    std::printf("Library page, %d books, %d rounds, load %s\n", books, rounds, load.constData());
    if (zeto::measures::askedPrepared(argc, argv, 3))
        zeto::measures::prepareAsAfterStart();
    double worstAll = 0;
    for (int round = 1; round <= rounds; ++round) {
        const double before = residentMB(), cpuBefore = processorMs();
        LibraryModel model;
        LibraryShelf shelf(&model, [&] { return entries; });
        QWidget window;
        window.resize(1200, 800);
        QElapsedTimer clock;
        clock.start();
        shelf.reload();
        const double reload = double(clock.nsecsElapsed()) / 1e6;
        LibraryView* view = nullptr;
        const double first = frame(window, [&] {
            view = new LibraryView(&model, {}, &window);
            view->resize(window.size());
            window.show();
        });
        const double firstCpu = lastFrameProcessorMs;
        settleCovers();
        QScrollArea* scroll = view->findChild<QScrollArea*>();
        qsizetype mostCards = 0;
        const auto countCards = [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mostCards = std::max(mostCards, view->findChildren<LibraryBookCard*>().size());
        };
        countCards();
        QList<double> scrolled, scrolledCpu;
        if (scroll)
            while (scroll->verticalScrollBar()->value() < scroll->verticalScrollBar()->maximum()) {
                QScrollBar* bar = scroll->verticalScrollBar();
                scrolled << frame(window, [&] { bar->setValue(bar->value() + bar->pageStep()); });
                scrolledCpu << lastFrameProcessorMs;
                settleCovers();
                countCards();
            }
        const double filtered = frame(window, [&] { model.setFilter(LibraryFilter::starred); });
        const double filteredCpu = lastFrameProcessorMs;
        const double unfiltered = frame(window, [&] { model.setFilter(LibraryFilter::all); });
        const double unfilteredCpu = lastFrameProcessorMs;
        std::sort(scrolledCpu.begin(), scrolledCpu.end());
        settleCovers();
        countCards();
        QList<double> sorted = scrolled;
        std::sort(sorted.begin(), sorted.end());
        const double worstScroll = sorted.isEmpty() ? 0 : sorted.last();
        const double medianScroll = sorted.isEmpty() ? 0 : sorted[sorted.size() / 2];
        const double worst = std::max({first, worstScroll, filtered, unfiltered});
        worstAll = std::max(worstAll, worst);
        std::printf(
            "  round %d: reload %.1f ms; first frame %.1f ms; %lld scrolled frames, median "
            "%.1f ms, worst %.1f ms; filter %.1f ms, back %.1f ms; at most %lld cards; resident "
            "%+.1f MB, cover cache %.1f MB; processor %.0f ms\n"
            "    main thread's processor time: first frame %.1f ms; scrolled median %.1f ms, "
            "worst %.1f ms; filter %.1f ms, back %.1f ms\n",
            round, reload, first, static_cast<long long>(scrolled.size()), medianScroll,
            worstScroll, filtered, unfiltered, static_cast<long long>(mostCards),
            residentMB() - before, CoverCache::shared().bytes() / 1048576.0,
            processorMs() - cpuBefore, firstCpu,
            scrolledCpu.isEmpty() ? 0 : scrolledCpu[scrolledCpu.size() / 2],
            scrolledCpu.isEmpty() ? 0 : scrolledCpu.last(), filteredCpu, unfilteredCpu);
        std::fflush(stdout);
    }
    std::printf("worst frame %.1f ms (target: under 50 ms)\n", worstAll);
    return 0;
}
