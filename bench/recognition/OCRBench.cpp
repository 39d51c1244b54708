// The Tesseract recogniser's path against one plain `tesseract IMAGE - -l heb+eng` run, side by
// side in one run, on these screens:
//   dense     two columns of English (left) and Hebrew (right) at about 15 px, 1920x1080;
//   third     English and Hebrew paragraphs filling a third of a 1920x1080 screen;
//   window    a shot of a real GTK text window with Hebrew and English paragraphs (window/);
//   region    two lines of that window, as a region read takes them (regionhe: its first two
//             Hebrew lines);
//   mixed     ten Hebrew lines with English names and numbers among their words, at 15 px
//             ("mixedN": at N px), the recogniser tests' page; its numbers count as English.
// Each round reads once with ours and runs the plain program twice, with its threads and on one
// thread (OMP_THREAD_LIMIT=1), in an order that turns round by round. Both are cold: ours loads
// its engines for each read, as after the few idle seconds the application keeps them, and the
// plain program starts and loads its data each time. For each: wall time, processor time and
// peak resident memory (ours: this process's whole resident set, as the application's would be;
// plain: the program's), their medians, and the ratios against both plain runs, with the recall
// of each script's words. On a busy machine the library threads of a plain run wait on each
// other and it slows far more than the work it does, so the one-thread figures say what a plain
// run costs when the machine is not shared. The machine's load is printed with the figures.
// The region screens are also read a fourth way in each round, as the application reads a region
// the user drags: prepared when the selector opens, so the engine loads while the user chooses,
// and timed from the release of the mouse to the text. Their target (0.5) is that read against
// the plain program, which starts and loads on the same release; the cold figures are printed
// beside it, and the load before the prepared read with its processor time.
//
//   zeto_bench_ocr [rounds] [dense|third|window|region|regionhe|mixed|mixedN ...]
//   zeto_bench_ocr memory [reads] [dense|third|window|region]
// The memory mode reads one screen (the window by default) that many times in a row (20) in this
// process, from its real resident set before the first read: the resident set after each read,
// the peak over all of them against one plain run's peak (target: at most 2.5x), whether the
// last reads still grow (target: flat), and the resident set 10 s after the last read against
// the start (target: within 15 MB), with the processor time of the reads against plain runs';
// then one more read, which loads everything again, timed and checked against the first one's
// text (the exit status is 1 when they differ).
// With ZETO_BENCH_OCR_SCREENS set to a folder, the screens are written there as NAME.png with
// their drawn words as NAME.txt and kept, for timing whole commands on the same images.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "ProcessMeasures.h"
#include "TestPages.h"
#include "foundation/Subprocess.h"
#include "recognition/TesseractTSV.h"
#include "recognition/TesseractTextRecognizer.h"
#include "speech/TextScript.h"

using namespace zeto;

namespace {

using zeto::measures::median;

extern "C" char** environ;

const char16_t* kEnglish =
    u"Students who listen while they read often follow a long text more easily than those who "
    u"read it silently on their own screen. The program reads every word aloud and marks it "
    u"where it stands, so the eye and the ear stay together through each sentence. People with "
    u"dyslexia, readers of a second language and anyone tired of small print can choose a voice, "
    u"slow it down or skip back a sentence when they missed something important in the middle";
const char16_t* kHebrew =
    u"תלמידים שמקשיבים בזמן שהם קוראים עוקבים לעתים קרובות אחרי טקסט ארוך בקלות רבה יותר "
    u"מאלה שקוראים אותו בשקט על המסך שלהם התוכנה מקריאה בקול כל מילה ומסמנת אותה במקומה כך "
    u"שהעין והאוזן נשארות יחד לאורך כל משפט אנשים עם דיסלקציה קוראים בשפה שנייה וכל מי שעייף "
    u"מאותיות קטנות יכולים לבחור קול להאט אותו או לחזור משפט אחד אחורה כשפספסו משהו חשוב";

struct Screen {
    QString name;
    QString description;
    double target = 1.0;  // the largest ratio allowed
    QImage image;
    QStringList english, hebrew;
    // Read as a region the user drags: the recogniser is prepared while the region is chosen.
    bool region = false;
};

QFont pageFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    font.setPixelSize(pixelSize);
    return font;
}

// Words of `vocabulary` from `next` on, as many as fit in `width`.
QStringList lineOf(const QFontMetrics& metrics, const QStringList& vocabulary, int& next,
                   int width) {
    QStringList words;
    int used = 0;
    while (true) {
        const QString word = vocabulary[next % vocabulary.size()];
        const int add = metrics.horizontalAdvance(word) +
                        (words.isEmpty() ? 0 : metrics.horizontalAdvance(' '));
        if (used + add > width)
            break;
        words << word;
        used += add;
        ++next;
    }
    return words;
}

QStringList prose(const char16_t* text) {
    return QString::fromUtf16(text).split(QLatin1Char(' '));
}

// Lines of words filled to the column width, cycling through the prose, the whole screen down.
Screen denseScreen(int pixelSize) {
    const QFontMetrics metrics(pageFont(pixelSize));
    const QStringList english = prose(kEnglish), hebrew = prose(kHebrew);
    const int columnWidth = 800, pitch = int(pixelSize * 1.6);
    QList<test::PageLine> lines;
    Screen screen{QStringLiteral("dense"),
                  QStringLiteral("two columns, English left and Hebrew right, top to bottom"),
                  0.5,
                  {},
                  {},
                  {}};
    int e = 0, h = 0;
    for (int baseline = 60; baseline < 1080 - 40; baseline += pitch) {
        const QStringList left = lineOf(metrics, english, e, columnWidth);
        const QStringList right = lineOf(metrics, hebrew, h, columnWidth);
        lines << test::PageLine{left, baseline, 80, false}
              << test::PageLine{right, baseline, 1840, true};
        screen.english << left;
        screen.hebrew << right;
    }
    screen.image = test::renderPage(QSize(1920, 1080), pixelSize, lines).image;
    return screen;
}

// Paragraphs of both scripts, one under another, in a block of 1280 x 540: a third of the screen.
Screen thirdScreen(int pixelSize) {
    const QFontMetrics metrics(pageFont(pixelSize));
    const QStringList english = prose(kEnglish), hebrew = prose(kHebrew);
    const int left = 240, width = 1280, top = 240, bottom = top + 540;
    const int pitch = int(pixelSize * 1.6);
    QList<test::PageLine> lines;
    Screen screen{QStringLiteral("third"),
                  QStringLiteral("English and Hebrew paragraphs over a third of the screen"),
                  0.5,
                  {},
                  {},
                  {}};
    int e = 0, h = 0, baseline = top + pitch;
    for (int paragraph = 0; baseline < bottom; ++paragraph) {
        const bool rightToLeft = paragraph % 2 == 1;
        for (int line = 0; line < 4 && baseline < bottom; ++line, baseline += pitch) {
            const QStringList words = rightToLeft ? lineOf(metrics, hebrew, h, width)
                                                  : lineOf(metrics, english, e, width);
            lines << test::PageLine{words, baseline, rightToLeft ? left + width : left,
                                    rightToLeft};
            (rightToLeft ? screen.hebrew : screen.english) << words;
        }
        baseline += pitch;
    }
    screen.image = test::renderPage(QSize(1920, 1080), pixelSize, lines).image;
    return screen;
}

// The recogniser tests' page of Hebrew lines with English words and numbers among them.
Screen mixedScreen(int pixelSize) {
    const test::MixedPage mixed = test::mixedPage(QSize(900, pixelSize * 2 * 11), pixelSize);
    return {QStringLiteral("mixed%1").arg(pixelSize),
            QStringLiteral("Hebrew lines with English words and numbers, %1 px").arg(pixelSize),
            1.0,
            mixed.page.image,
            mixed.english + mixed.numbers,
            mixed.hebrew};
}

void addWords(Screen& screen, const QString& text) {
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        (textscript::detect(word) == TextScript::hebrew ? screen.hebrew : screen.english) << word;
}

// The shot of window/gtk_text_window.py showing window/window-text.txt.
std::optional<Screen> windowScreen() {
    const QString folder = QStringLiteral(ZETO_BENCH_OCR_DIR "/window/");
    QFile text(folder + QStringLiteral("window-text.txt"));
    Screen screen{QStringLiteral("window"),
                  QStringLiteral("a GTK text window with Hebrew and English paragraphs"),
                  0.5,
                  QImage(folder + QStringLiteral("window-shot.png")),
                  {},
                  {}};
    if (screen.image.isNull() || !text.open(QIODevice::ReadOnly))
        return std::nullopt;
    addWords(screen, QString::fromUtf8(text.readAll()));
    return screen;
}

// The window's first paragraph of English or of Hebrew, two lines, cut out as a user would drag
// a region round it.
std::optional<Screen> regionScreen(bool hebrew) {
    const std::optional<Screen> window = windowScreen();
    QFile text(QStringLiteral(ZETO_BENCH_OCR_DIR "/window/window-text.txt"));
    if (!window || !text.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList paragraphs =
        QString::fromUtf8(text.readAll())
            .split(QRegularExpression(QStringLiteral("\n\\s*\n")), Qt::SkipEmptyParts);
    if (paragraphs.size() < 2)
        return std::nullopt;
    Screen screen{
        hebrew ? QStringLiteral("regionhe") : QStringLiteral("region"),
        hebrew ? QStringLiteral("a region of the window: two lines of Hebrew")
               : QStringLiteral("a region of the window: two lines of English"),
        0.5,
        window->image.copy(hebrew ? QRect(258, 177, 1208, 56) : QRect(212, 118, 1240, 58)),
        {},
        {},
        true};
    addWords(screen, paragraphs[hebrew ? 1 : 0]);
    return screen;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor seconds, user and system, of this process's threads or of its ended children.
double processorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto sum = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return sum(usage.ru_utime) + sum(usage.ru_stime);
}

struct Recall {
    int found = 0, total = 0;
    double percent() const { return total ? 100.0 * found / total : 0; }
};

// A word as it is compared: without the punctuation around it and the direction marks.
QString bare(const QString& word) {
    static const QRegularExpression edges(QStringLiteral("^[\\p{P}\\p{S}]+|[\\p{P}\\p{S}]+$"));
    return stripBidiControls(word).remove(edges);
}

// How many of the drawn words the text holds, counting each occurrence once.
Recall recall(const QStringList& drawn, const QString& text) {
    QHash<QString, int> read;
    for (const QString& w :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        ++read[bare(w)];
    QHash<QString, int> wanted;
    for (const QString& w : drawn) ++wanted[bare(w)];
    Recall r{0, int(drawn.size())};
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        r.found += std::min(it.value(), read.value(it.key()));
    return r;
}

void print(const QString& line) {
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

QString load() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

QString recallLine(const QString& who, const Screen& screen, const QString& text) {
    const Recall en = recall(screen.english, text), he = recall(screen.hebrew, text);
    return QString::asprintf("    recall %-6s English %.1f%% (%d/%d)  Hebrew %.1f%% (%d/%d)",
                             who.toUtf8().constData(), en.percent(), en.found, en.total,
                             he.percent(), he.found, he.total);
}

// A plain run that takes longer is stopped, and counted as taking this long at least: on a busy
// machine the plain program's own threads can wait on each other for minutes.
constexpr std::chrono::seconds kTimeout(60);

// What one read cost: wall time (none when it timed out), processor time and peak resident set.
struct Cost {
    std::optional<double> seconds;
    double processor = 0;
    double peakMB = 0;
    double startMB = 0;  // ours: the resident set before the read
    QString text;
};

// One plain run of the program on the image. It is started by /usr/bin/time, which reports its
// peak resident set: a process started straight from this one would inherit this one's peak into
// its own account (the kernel keeps the larger across the exec of a forked or vforked child).
Cost plainRun(const QString& program, const QString& imagePath, bool oneThread) {
    Cost cost;
    QTemporaryFile output(QDir::tempPath() + QStringLiteral("/zeto-bench-ocr-out-XXXXXX"));
    QTemporaryFile report(QDir::tempPath() + QStringLiteral("/zeto-bench-ocr-time-XXXXXX"));
    if (!output.open() || !report.open())
        return cost;
    const QByteArray out = output.fileName().toLocal8Bit();
    std::vector<QByteArray> arguments{"/usr/bin/time",
                                      "-f",
                                      "%M",
                                      "-o",
                                      report.fileName().toLocal8Bit(),
                                      program.toLocal8Bit(),
                                      imagePath.toLocal8Bit(),
                                      "-",
                                      "-l",
                                      "heb+eng"};
    std::vector<char*> argv;
    for (QByteArray& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> variables;
    for (char** e = environ; *e; ++e)
        if (!QByteArray(*e).startsWith("OMP_THREAD_LIMIT="))
            variables.emplace_back(*e);
    if (oneThread)
        variables.emplace_back("OMP_THREAD_LIMIT=1");
    std::vector<char*> envp;
    for (QByteArray& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // In a process group of its own, so that a run killed for hanging takes the program with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return cost;
    // A run that hangs is killed after kTimeout.
    std::mutex lock;
    std::condition_variable ended;
    bool done = false, killed = false;
    std::thread watchdog([&] {
        std::unique_lock guard(lock);
        if (!ended.wait_for(guard, kTimeout, [&] { return done; })) {
            killed = true;
            kill(-pid, SIGKILL);
        }
    });
    int status = 0;
    rusage usage{};  // of the time program and the run it waited for
    wait4(pid, &status, 0, &usage);
    const double wall = seconds(start);
    {
        std::lock_guard guard(lock);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    const auto sum = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    cost.processor = sum(usage.ru_utime) + sum(usage.ru_stime);
    cost.peakMB =
        QString::fromLatin1(report.readAll()).trimmed().section(QLatin1Char('\n'), -1).toDouble() /
        1024.0;
    if (!killed)
        cost.seconds = wall;
    cost.text = QString::fromUtf8(output.readAll());
    return cost;
}

QString timeText(const std::optional<double>& time) {
    return time ? QString::asprintf("%.2f s", *time)
                : QStringLiteral("timed out (%1 s)").arg(kTimeout.count());
}

QString costText(const Cost& cost) {
    return timeText(cost.seconds) +
           QString::asprintf(" (processor %.2f s, peak %.0f MB)", cost.processor, cost.peakMB);
}

qint64 statusKB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                .trimmed()
                .split(' ')
                .first()
                .toLongLong();
    return -1;
}

// Forgets the peak so far, so that VmHWM is the peak from here on.
void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Until the engines have ended, as the application's do a few seconds after a read; at most 60 s.
// Whether the recognition module is open in this process.
bool moduleOpen() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libzeto-tesseract.so");
}

// The engines have ended and, soon after them, the module was closed, as in the application a
// few seconds after its last read; a build that keeps the module open waits 2 s more for it.
void waitForColdEngines(const TesseractTextRecognizer& ours) {
    const auto start = std::chrono::steady_clock::now();
    while (ours.loadedEngines() > 0 && seconds(start) < 60) QThread::msleep(20);
    const auto ended = std::chrono::steady_clock::now();
    while (moduleOpen() && seconds(ended) < 2) QThread::msleep(20);
}

// One read by ours from cold engines: wall and processor time from the read's start, and this
// process's peak resident set from before `beforeRead` (which is not timed) on.
Cost ourRead(TesseractTextRecognizer& ours, const CaptureResult& capture, QString& summary,
             const std::function<void()>& beforeRead = {}) {
    waitForColdEngines(ours);
    Cost cost;
    cost.startMB = statusKB("VmRSS:") / 1024.0;
    resetPeak();
    if (beforeRead)
        beforeRead();
    const auto start = std::chrono::steady_clock::now();
    const double before = processorSeconds(RUSAGE_SELF);
    const TesseractTextRecognizer::Read read = ours.read(capture, false);
    cost.seconds = seconds(start);
    cost.processor = processorSeconds(RUSAGE_SELF) - before;
    cost.peakMB = statusKB("VmHWM:") / 1024.0;
    cost.text = read.text.string;
    summary = read.run.summary();
    return cost;
}

// One region read by ours as the application makes it: the engines have ended, the recogniser is
// prepared when the region selector opens, and the read starts when the user lets go of the
// mouse, here when the engines have loaded (a drag takes longer than the load). The read's wall
// and processor time are from the release to the text; `prepareSeconds` and `prepareProcessor`
// are what the preparing cost before it; the peak covers both.
Cost preparedRead(TesseractTextRecognizer& ours, const CaptureResult& capture,
                  double& prepareSeconds, double& prepareProcessor) {
    QString summary;
    return ourRead(ours, capture, summary, [&] {
        const auto opened = std::chrono::steady_clock::now();
        const double before = processorSeconds(RUSAGE_SELF);
        ours.prepare();
        const int engines = ours.enginesToPrepare();
        while (ours.loadedEngines() < engines && seconds(opened) < 60) QThread::msleep(2);
        prepareSeconds = seconds(opened);
        prepareProcessor = processorSeconds(RUSAGE_SELF) - before;
    });
}

// Rounds of ours, the plain program and the plain program on one thread, on one screen.
void bench(TesseractTextRecognizer& ours, const Screen& screen, const QString& imagePath,
           int rounds) {
    print(QStringLiteral("%1: %2, %3 English and %4 Hebrew words, load %5")
              .arg(screen.name, screen.description)
              .arg(screen.english.size())
              .arg(screen.hebrew.size())
              .arg(load()));
    const QSize size = screen.image.size();
    const CaptureResult capture{screen.image, QRectF(QPointF(0, 0), QSizeF(size)), 1, QSizeF(size)};
    struct Series {
        QList<double> wall, processor, peak, start;
        int timeouts = 0;
        void add(const Cost& c) {
            // A run that timed out took at least the time-out; what else it cost is unknown.
            wall << c.seconds.value_or(double(kTimeout.count()));
            timeouts += c.seconds ? 0 : 1;
            if (!c.seconds)
                return;
            processor << c.processor;
            peak << c.peakMB;
            start << c.startMB;
        }
    } ourSeries, plainSeries, oneSeries, preparedSeries;
    QList<double> prepareWall, prepareProcessor;
    QString ourText, plainText, oneThreadText, preparedText;
    const int turns = screen.region ? 4 : 3;
    for (int round = 1; round <= rounds; ++round) {
        // Rotate which goes first, so none always meets a busy machine.
        Cost our, plain, one, prepared;
        QString summary;
        double loadWall = 0, loadProcessor = 0;
        for (int turn = 0; turn < turns; ++turn) {
            switch ((turn + round) % turns) {
                case 0:
                    our = ourRead(ours, capture, summary);
                    break;
                case 1:
                    plain = plainRun(ours.binaryPath(), imagePath, false);
                    break;
                case 2:
                    one = plainRun(ours.binaryPath(), imagePath, true);
                    break;
                default:
                    prepared = preparedRead(ours, capture, loadWall, loadProcessor);
                    break;
            }
        }
        ourSeries.add(our);
        plainSeries.add(plain);
        oneSeries.add(one);
        ourText = our.text;
        plainText = plain.text;
        oneThreadText = one.text;
        print(
            QStringLiteral("    round %1: ours cold %2, plain tesseract %3, on one thread %4  (%5)")
                .arg(round)
                .arg(costText(our), costText(plain), costText(one), summary));
        if (screen.region) {
            preparedSeries.add(prepared);
            prepareWall << loadWall;
            prepareProcessor << loadProcessor;
            preparedText = prepared.text;
            print(QStringLiteral("        ours prepared: %1 from the release, after a load of "
                                 "%2 s (processor %3 s) while the region was chosen")
                      .arg(costText(prepared))
                      .arg(loadWall, 0, 'f', 2)
                      .arg(loadProcessor, 0, 'f', 2));
        }
    }
    const auto ratioLine = [&](const char* against, const Series& theirs, double target,
                               const Series& mine) {
        const double wall = median(mine.wall) / median(theirs.wall);
        const QString targets =
            target > 0 ? QString::asprintf(" (target at most %.2f)", target) : QString();
        QString line = QString::asprintf("    against plain tesseract%s %s%.2f s", against,
                                         theirs.timeouts ? "at least " : "", median(theirs.wall));
        if (!theirs.processor.isEmpty())
            line += QString::asprintf(", %.2f s processor, %.0f MB peak", median(theirs.processor),
                                      median(theirs.peak));
        line +=
            QString::asprintf(": wall %s%.2f", theirs.timeouts ? "at most " : "", wall) + targets;
        if (!theirs.processor.isEmpty())
            line += QString::asprintf(", processor %.2f, peak memory %.2f",
                                      median(mine.processor) / median(theirs.processor),
                                      median(mine.peak) / median(theirs.peak)) +
                    (target > 0 ? QStringLiteral(" (target at most 2.5)") : QString());
        return line;
    };
    print(QString::asprintf(
        "    median, cold: ours %.2f s, %.2f s processor, %.0f MB peak (%.0f MB before the read); "
        "load %s",
        median(ourSeries.wall), median(ourSeries.processor), median(ourSeries.peak),
        median(ourSeries.start), load().toUtf8().constData()));
    if (screen.region) {
        // What the user waits for: ours from the release of the mouse to the text, its engine
        // loaded while the region was chosen; the plain program from its start, so with its load.
        print(QString::asprintf(
            "    median, prepared (from the release; the load before it: %.2f s, %.2f s "
            "processor): ours %.2f s, %.2f s processor, %.0f MB peak (%.0f MB before)",
            median(prepareWall), median(prepareProcessor), median(preparedSeries.wall),
            median(preparedSeries.processor), median(preparedSeries.peak),
            median(preparedSeries.start)));
        print(QStringLiteral("    prepared:"));
        print(ratioLine("", plainSeries, screen.target, preparedSeries));
        print(ratioLine(" on one thread", oneSeries, screen.target, preparedSeries));
        print(QStringLiteral("    cold (ours loads in the read):"));
        print(ratioLine("", plainSeries, 0, ourSeries));
        print(ratioLine(" on one thread", oneSeries, 0, ourSeries));
    } else {
        print(ratioLine("", plainSeries, screen.target, ourSeries));
        print(ratioLine(" on one thread", oneSeries, 0, ourSeries));
    }
    print(recallLine(QStringLiteral("ours"), screen, ourText));
    if (screen.region)
        print(recallLine(QStringLiteral("prepared"), screen, preparedText));
    print(recallLine(QStringLiteral("plain"), screen,
                     plainText.isEmpty() ? oneThreadText : plainText));
}

int memory(TesseractTextRecognizer& ours, const Screen& screen, const QString& imagePath,
           int reads) {
    const Cost plain = plainRun(ours.binaryPath(), imagePath, false);
    const Cost one = plainRun(ours.binaryPath(), imagePath, true);
    const QSize size = screen.image.size();
    const CaptureResult capture{screen.image, QRectF(QPointF(0, 0), QSizeF(size)), 1, QSizeF(size)};
    const double start = statusKB("VmRSS:") / 1024.0;
    const double startAnon = statusKB("RssAnon:") / 1024.0;
    const double startFile = statusKB("RssFile:") / 1024.0;
    resetPeak();
    print(QString::asprintf(
        "memory: %s, %d reads in a row; resident %.1f MB before the first; one plain tesseract "
        "run: %s, on one thread: %s; load %s",
        screen.name.toUtf8().constData(), reads, start, costText(plain).toUtf8().constData(),
        costText(one).toUtf8().constData(), load().toUtf8().constData()));
    QList<double> after;
    double processor = 0, firstWall = 0;
    QString firstText;
    for (int i = 1; i <= reads; ++i) {
        const auto begun = std::chrono::steady_clock::now();
        const double before = processorSeconds(RUSAGE_SELF);
        const QString text = ours.read(capture, false).text.string;
        processor += processorSeconds(RUSAGE_SELF) - before;
        if (i == 1) {
            firstWall = seconds(begun);
            firstText = text;
        }
        after << statusKB("VmRSS:") / 1024.0;
        print(QString::asprintf("    read %2d: %.2f s, resident %.1f MB, peak so far %.1f MB", i,
                                seconds(begun), after.last(), statusKB("VmHWM:") / 1024.0));
    }
    const double peak = statusKB("VmHWM:") / 1024.0;
    const auto rested = std::chrono::steady_clock::now();
    while (seconds(rested) < 10) QThread::msleep(100);
    const double back = statusKB("VmRSS:") / 1024.0;
    const double third = after.value(std::min(2, int(after.size()) - 1));
    print(QString::asprintf(
        "    peak %.1f MB = %.2fx one plain run, %.2fx one on one thread (target at most 2.5x); "
        "after read %d %.1f MB, after read 3 %.1f MB (%+.1f%%, target flat); 10 s later %.1f "
        "MB, %+.1f MB from the start (target within 15 MB); processor %.2f s a read, %.2fx a "
        "plain run's, %.2fx one on one thread",
        peak, peak / plain.peakMB, peak / one.peakMB, reads, after.last(), third,
        (after.last() - third) * 100 / third, back, back - start, processor / reads,
        processor / reads / plain.processor, processor / reads / one.processor));
    // Of what stays, the mapped files (the recognition module's code, opened on the first read)
    // are pages the system can take back; the anonymous part is what the reads kept.
    print(QString::asprintf(
        "    10 s later, of the resident set: anonymous %+.1f MB, mapped files %+.1f MB from the "
        "start",
        statusKB("RssAnon:") / 1024.0 - startAnon, statusKB("RssFile:") / 1024.0 - startFile));
    // Once the memory has gone back, a read loads everything again, as the first one did.
    const bool closed = !moduleOpen();
    const auto begun = std::chrono::steady_clock::now();
    const double before = processorSeconds(RUSAGE_SELF);
    const QString again = ours.read(capture, false).text.string;
    print(QString::asprintf(
        "    a read after that (module %s): %.2f s, processor %.2f s (read 1: %.2f s); the same "
        "text as read 1: %s; load %s",
        closed ? "closed" : "open", seconds(begun), processorSeconds(RUSAGE_SELF) - before,
        firstWall, again == firstText ? "yes" : "NO", load().toUtf8().constData()));
    return again == firstText ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool memoryMode = argc > 1 && QByteArray(argv[1]) == "memory";
    const int first = memoryMode ? 2 : 1;
    const int rounds = argc > first ? std::max(1, atoi(argv[first])) : memoryMode ? 20 : 5;
    QStringList wanted;
    for (int i = first + 1; i < argc; ++i) wanted << QString::fromLocal8Bit(argv[i]);
    if (wanted.isEmpty())
        wanted = memoryMode ? QStringList{QStringLiteral("window")}
                            : QStringList{QStringLiteral("dense"),    QStringLiteral("third"),
                                          QStringLiteral("window"),   QStringLiteral("region"),
                                          QStringLiteral("regionhe"), QStringLiteral("mixed")};

    const std::shared_ptr<TesseractTextRecognizer> ours =
        TesseractTextRecognizer::makeIfAvailable();
    if (!ours) {
        std::fputs("no tesseract with Hebrew and English data\n", stderr);
        return 1;
    }
    const QString kept = qEnvironmentVariable("ZETO_BENCH_OCR_SCREENS");
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/zeto-bench-ocr-XXXXXX"));
    if (kept.isEmpty() ? !temporary.isValid() : !QDir().mkpath(kept)) {
        std::fputs("cannot make a folder for the screen images\n", stderr);
        return 1;
    }
    const QString folder = kept.isEmpty() ? temporary.path() : kept;
    print(QStringLiteral("OCR bench: %1 rounds per screen, ours against `tesseract IMAGE - -l "
                         "heb+eng`, %2 processors")
              .arg(rounds)
              .arg(QThread::idealThreadCount()));
    for (const QString& name : wanted) {
        std::optional<Screen> screen;
        if (name == QLatin1String("dense"))
            screen = denseScreen(15);
        else if (name == QLatin1String("third"))
            screen = thirdScreen(15);
        else if (name == QLatin1String("window"))
            screen = windowScreen();
        else if (name == QLatin1String("region") || name == QLatin1String("regionhe"))
            screen = regionScreen(name == QLatin1String("regionhe"));
        else if (name == QLatin1String("mixed"))
            screen = mixedScreen(15);
        else if (name.startsWith(QLatin1String("mixed")) && name.mid(5).toInt() >= 8)
            screen = mixedScreen(name.mid(5).toInt());
        if (!screen) {
            std::fprintf(stderr, "no screen \"%s\"\n", name.toUtf8().constData());
            return 1;
        }
        const QString imagePath = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        QFile words(folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
        if (!screen->image.save(imagePath) || !words.open(QIODevice::WriteOnly) ||
            words.write((screen->english + screen->hebrew).join(QLatin1Char(' ')).toUtf8()) < 0) {
            std::fputs("cannot write the screen image\n", stderr);
            return 1;
        }
        words.close();
        if (memoryMode)
            return memory(*ours, *screen, imagePath, rounds);
        bench(*ours, *screen, imagePath, rounds);
    }
    return 0;
}
