// A long reading history, in this process on the offscreen platform:
//   zeto_bench_history [entries] [rounds] [pages] [prepared]
// For a history file of N entries (10,000 by default; the store keeps 500 once it records, but a
// file of more loads whole): the store's load, the home page's first frame over it (built and
// painted in a 1000 x 800 window, in a scroll area as the main window shows it), "Show More"
// pressed `pages` times (10 by default), every frame scrolled a screen at a time to the end, one
// entry deleted, one more read recorded and its write to disk, each the time from the change to
// its frame painted (target: every frame under 50 ms), with the rows made, the resident memory
// over the process before the round and the processor time; then each step's processor time on
// the main thread alone (for the load, without the pool threads' decoding beside it), which a
// machine busy with other work inflates far less than the wall time. "prepared": the first paint
// prepared as after the application's start (PreparedStart.h).
#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "PreparedStart.h"
#include "ProcessMeasures.h"
#include "foundation/SettingsStore.h"
#include "history/HomeHistoryView.h"
#include "history/HomeModel.h"
#include "history/HomeRecentBooks.h"
#include "history/HomeView.h"
#include "history/ReadingHistoryStore.h"
#include "mainwindow/PageScrollArea.h"
#include "platform/defaults/fake/MemoryDefaults.h"

using namespace zeto;

namespace {

using zeto::measures::processorMs;
using zeto::measures::residentMB;
using zeto::measures::threadProcessorMs;

double since(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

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
    return since(clock);
}

double worstOf(const QList<double>& times) {
    return times.isEmpty() ? 0 : *std::max_element(times.begin(), times.end());
}

double medianOf(QList<double> times) {
    std::sort(times.begin(), times.end());
    return times.isEmpty() ? 0 : times[times.size() / 2];
}

struct Frames {
    QList<double> times, processor;
    void add(double wall) {
        times << wall;
        processor << lastFrameProcessorMs;
    }
    double median() const { return medianOf(times); }
    double worst() const { return worstOf(times); }
    double processorMedian() const { return medianOf(processor); }
    double processorWorst() const { return worstOf(processor); }
};

// Reads of every kind over the last months, newest first, a few an hour, with snippets and
// re-read texts of the lengths the recorder keeps.
QList<ReadingHistoryEntry> longHistory(int count) {
    static const QString texts[] = {
        QStringLiteral(u"השמש שקעה מאחורי ההרים, והעיר כולה התמלאה באור כתום ורך. ילדים רצו "
                       u"ברחובות בדרכם הביתה, וריח של לחם טרי עלה מהמאפייה שבפינת הרחוב."),
        QStringLiteral("The museum opens at nine and the guided tour starts at ten. Tickets are "
                       "sold at the door; members enter free of charge on weekdays."),
        QStringLiteral("Quarterly report: revenue grew 12% over the previous quarter, led by the "
                       "subscriptions, while costs stayed flat."),
    };
    static const ReadingHistoryKind kinds[] = {
        ReadingHistoryKind::selection, ReadingHistoryKind::screen, ReadingHistoryKind::document,
        ReadingHistoryKind::translation};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<ReadingHistoryEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        ReadingHistoryEntry e;
        e.id = QUuid::createUuid();
        e.startedAt = now.addSecs(-qint64(i) * 1200);
        e.kind = kinds[i % 4];
        const QString& text = texts[i % 3];
        e.characterCount = text.size();
        e.wordCount = e.wordsHeard = text.count(QLatin1Char(' ')) + 1;
        e.duration = 5 + i % 40;
        e.engine = QStringLiteral("espeak");
        e.snippet = text.left(80);
        e.rereadText = text;
        if (e.kind == ReadingHistoryKind::document) {
            e.documentTitle = QStringLiteral("The Long Road Home: A Novel in Three Parts");
            e.libraryEntryID = QUuid::createUuid();
        } else {
            e.sourceAppName = QStringLiteral("Text Editor");
            e.sourceBundleID = QStringLiteral("org.gnome.TextEditor");
        }
        entries.append(e);
    }
    return entries;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const int pages = argc > 3 ? std::max(0, atoi(argv[3])) : 10;
    const bool prepared = zeto::measures::askedPrepared(argc, argv, 4);
    QTemporaryDir folder;
    const QString url = folder.filePath(QStringLiteral("reading-history.json"));
    ReadingHistoryStore::File file;
    file.entries = longHistory(count);
    QString error;
    if (!ReadingHistoryStore::write(file, url, &error)) {
        std::fprintf(stderr, "cannot write the history: %s\n", qPrintable(error));
        return 1;
    }
    QFile loadFile(QStringLiteral("/proc/loadavg"));
    const QByteArray load =
        loadFile.open(QIODevice::ReadOnly) ? loadFile.readLine().trimmed() : QByteArray("unknown");
    std::printf("Reading history, %d entries (%.1f MB file), %d rounds, %d pages more, load %s\n",
                count, QFileInfo(url).size() / 1048576.0, rounds, pages, load.constData());
    if (prepared)
        zeto::measures::prepareAsAfterStart();
    double worstAll = 0;
    for (int round = 1; round <= rounds; ++round) {
        // Every round starts from the same file.
        if (round > 1 && !ReadingHistoryStore::write(file, url, &error))
            return 1;
        const double before = residentMB(), cpuBefore = processorMs();
        QElapsedTimer clock;
        clock.start();
        const double loadCpuBefore = threadProcessorMs();
        ReadingHistoryStore store(url, QTimeZone::systemTimeZone(), 0.5);
        const double loaded = since(clock);
        // The main thread's part only: the pool's threads decode a long list beside it.
        const double loadedCpu = threadProcessorMs() - loadCpuBefore;
        const qsizetype loadedEntries = store.entries().size();

        MemoryDefaults defaults;
        SettingsStore settings(defaults);
        HomeModel model;
        HomeActions actions;
        actions.deleteEntry = [&](const QUuid& id) { store.deleteEntry(id); };
        model.setActions(actions);
        HomeRecentBooks recent;
        QWidget window;
        window.resize(1000, 800);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        HomeView* home = nullptr;
        QScrollArea* scroll = nullptr;
        const double first = frame(window, [&] {
            home = new HomeView(model, settings, store, recent,
                                [](const Hotkey&) { return QStringLiteral("Ctrl+Alt+S"); });
            scroll = makePageScrollArea(home);
            column->addWidget(scroll);
            window.show();
        });
        const double firstCpu = lastFrameProcessorMs;
        Frames more;
        for (int page = 0; page < pages; ++page)
            more.add(frame(window, [&] {
                if (home->history()->showMoreButton())
                    home->history()->showMore();
            }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const qsizetype rows = home->history()->shownCount();
        const qsizetype made = home->history()->rows().size();
        Frames scrolled;
        QScrollBar* bar = scroll->verticalScrollBar();
        while (bar->value() < bar->maximum())
            scrolled.add(frame(window, [&] { bar->setValue(bar->value() + bar->pageStep()); }));
        const double deleted =
            frame(window, [&] { store.deleteEntry(store.entries().value(3).id); });
        const double deletedCpu = lastFrameProcessorMs;
        ReadingHistoryEntry next = longHistory(1).first();
        next.startedAt = QDateTime::currentDateTimeUtc();
        const double recorded = frame(window, [&] { store.record(next, true); });
        const double recordedCpu = lastFrameProcessorMs;
        clock.restart();
        store.flushAndWait();
        const double written = since(clock);
        const double worst = std::max({first, more.worst(), scrolled.worst(), deleted, recorded});
        worstAll = std::max(worstAll, worst);
        std::printf(
            "  round %d: load %.1f ms (%lld entries); first frame %.1f ms; %lld x Show More, "
            "median %.1f ms, worst %.1f ms (%lld rows, %lld made); %lld scrolled frames, median "
            "%.1f ms, "
            "worst %.1f ms; delete %.1f ms; record %.1f ms (%lld entries kept), written in "
            "%.1f ms; resident %+.1f MB; processor %.0f ms\n"
            "    main thread's processor time: load %.1f ms; first frame %.1f ms; Show More "
            "median %.1f ms, worst %.1f ms; scrolled median %.1f ms, worst %.1f ms; delete "
            "%.1f ms; record %.1f ms\n",
            round, loaded, static_cast<long long>(loadedEntries), first,
            static_cast<long long>(more.times.size()), more.median(), more.worst(),
            static_cast<long long>(rows), static_cast<long long>(made),
            static_cast<long long>(scrolled.times.size()), scrolled.median(), scrolled.worst(),
            deleted, recorded, static_cast<long long>(store.entries().size()), written,
            residentMB() - before, processorMs() - cpuBefore, loadedCpu, firstCpu,
            more.processorMedian(), more.processorWorst(), scrolled.processorMedian(),
            scrolled.processorWorst(), deletedCpu, recordedCpu);
        std::fflush(stdout);
    }
    std::printf("worst frame %.1f ms (target: under 50 ms)\n", worstAll);
    return 0;
}
