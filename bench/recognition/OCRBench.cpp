// The Tesseract recogniser's path against one plain `tesseract IMAGE - -l heb+eng` run, side by
// side in one run, on three 1920x1080 screens:
//   dense   two columns of English (left) and Hebrew (right) at about 15 px, top to bottom;
//   third   English and Hebrew paragraphs filling a third of the screen;
//   window  a shot of a real GTK text window with Hebrew and English paragraphs (window/);
//   mixed   ten Hebrew lines with English names and numbers among their words, at 15 px
//           ("mixedN": at N px), the recogniser tests' page; its numbers count as English.
// For each: the times per round, the medians, their ratio against its target, and the recall of
// each script's words for both. The plain program is also timed with one thread
// (OMP_THREAD_LIMIT=1): on a busy machine the library threads of a plain run wait on each other
// and it slows far more than the work it does, so the one-thread figure says what a plain run
// costs when the machine is not shared. The machine's load is printed with the figures.
//
//   zeto_bench_ocr [rounds] [dense|third|window|mixed|mixedN ...]
//   zeto_bench_ocr memory [reads] [dense|third|window]
// The memory mode reads one screen (the window by default) that many times in a row (20) in this
// process, from its real resident set before the first read: the resident set after each read,
// the peak over all of them against one plain run's peak (target: at most 2.5x), whether the
// last reads still grow (target: flat), and the resident set 10 s after the last read against
// the start (target: within 15 MB), with the processor time of the reads.
// With ZETO_BENCH_OCR_SCREENS set to a folder, the screens are written there as NAME.png with
// their drawn words as NAME.txt and kept, for timing whole commands on the same images.
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "ProcessMeasures.h"
#include "TestPages.h"
#include "foundation/Subprocess.h"
#include "recognition/TesseractTSV.h"
#include "recognition/TesseractTextRecognizer.h"
#include "speech/TextScript.h"

using namespace zeto;

namespace {

using zeto::measures::median;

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
                  0.40,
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
                  1.0,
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

// The shot of window/gtk_text_window.py showing window/window-text.txt.
std::optional<Screen> windowScreen() {
    const QString folder = QStringLiteral(ZETO_BENCH_OCR_DIR "/window/");
    QFile text(folder + QStringLiteral("window-text.txt"));
    Screen screen{QStringLiteral("window"),
                  QStringLiteral("a GTK text window with Hebrew and English paragraphs"),
                  1.0,
                  QImage(folder + QStringLiteral("window-shot.png")),
                  {},
                  {}};
    if (screen.image.isNull() || !text.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QString& word :
         QString::fromUtf8(text.readAll())
             .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        (textscript::detect(word) == TextScript::hebrew ? screen.hebrew : screen.english) << word;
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

// One plain run of the program on the image, in seconds; none when it timed out.
std::optional<double> plainRun(const QString& program, const QString& imagePath,
                               const QStringList& environment, QString& text, double& processor) {
    const auto start = std::chrono::steady_clock::now();
    const double before = processorSeconds(RUSAGE_CHILDREN);
    try {
        const Subprocess::Result plain = Subprocess::run(
            program,
            {imagePath, QStringLiteral("-"), QStringLiteral("-l"), QStringLiteral("heb+eng")},
            std::nullopt, 300.0, environment);
        text = QString::fromUtf8(plain.standardOutput);
    } catch (const TimeoutError&) {
        return std::nullopt;
    }
    processor = processorSeconds(RUSAGE_CHILDREN) - before;
    return seconds(start);
}

QString timeText(const std::optional<double>& time) {
    return time ? QString::asprintf("%.2f s", *time) : QStringLiteral("timed out (300 s)");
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
    QList<double> ourTimes, plainTimes, oneThreadTimes, ourWork, oneThreadWork;
    int plainTimeouts = 0;
    QString ourText, plainText, oneThreadText;
    for (int round = 1; round <= rounds; ++round) {
        // Rotate which goes first, so none always meets a warm or a busy machine.
        double ourTime = 0, ourProcessor = 0, plainProcessor = 0, oneThreadProcessor = 0;
        std::optional<double> plainTime, oneThreadTime;
        QString summary;
        for (int turn = 0; turn < 3; ++turn) {
            switch ((turn + round) % 3) {
                case 0: {
                    const auto start = std::chrono::steady_clock::now();
                    const double before = processorSeconds(RUSAGE_SELF);
                    const TesseractTextRecognizer::Read read = ours.read(capture, false);
                    ourTime = seconds(start);
                    ourProcessor = processorSeconds(RUSAGE_SELF) - before;
                    ourText = read.text.string;
                    summary = read.run.summary();
                    break;
                }
                case 1:
                    plainTime =
                        plainRun(ours.binaryPath(), imagePath, {}, plainText, plainProcessor);
                    break;
                default:
                    oneThreadTime = plainRun(ours.binaryPath(), imagePath,
                                             {QStringLiteral("OMP_THREAD_LIMIT=1")}, oneThreadText,
                                             oneThreadProcessor);
                    break;
            }
        }
        ourTimes << ourTime;
        // A plain run that timed out took at least the time-out.
        plainTimes << plainTime.value_or(300.0);
        plainTimeouts += plainTime ? 0 : 1;
        oneThreadTimes << oneThreadTime.value_or(300.0);
        ourWork << ourProcessor;
        oneThreadWork << oneThreadProcessor;
        print(QString::asprintf("    round %d: ours %.2f s, plain tesseract ", round, ourTime) +
              timeText(plainTime) + QStringLiteral(", on one thread ") + timeText(oneThreadTime) +
              QString::asprintf("; processor time ours %.2f s, plain %.2f s, one thread %.2f s",
                                ourProcessor, plainProcessor, oneThreadProcessor) +
              QStringLiteral("  (") + summary + QLatin1Char(')'));
    }
    const double a = median(ourTimes), b = median(plainTimes), c = median(oneThreadTimes);
    print(
        QString::asprintf("    median: ours %.2f s, plain tesseract %s%.2f s, ratio %s%.2f "
                          "(target at most %.2f)",
                          a, plainTimeouts ? "at least " : "", b, plainTimeouts ? "at most " : "",
                          a / b, screen.target));
    print(QString::asprintf(
        "    against plain tesseract on one thread %.2f s: ratio %.2f; "
        "processor time ours %.2f s, one thread %.2f s; load %s",
        c, a / c, median(ourWork), median(oneThreadWork), load().toUtf8().constData()));
    print(recallLine(QStringLiteral("ours"), screen, ourText));
    print(recallLine(QStringLiteral("plain"), screen,
                     plainText.isEmpty() ? oneThreadText : plainText));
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

int memory(TesseractTextRecognizer& ours, const Screen& screen, const QString& imagePath,
           int reads) {
    QString plainText;
    double plainProcessor = 0;
    plainRun(ours.binaryPath(), imagePath, {}, plainText, plainProcessor);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const double plainPeak = children.ru_maxrss / 1024.0;
    const QSize size = screen.image.size();
    const CaptureResult capture{screen.image, QRectF(QPointF(0, 0), QSizeF(size)), 1, QSizeF(size)};
    const double start = statusKB("VmRSS:") / 1024.0;
    resetPeak();
    print(
        QString::asprintf("memory: %s, %d reads in a row; resident %.1f MB before the first; "
                          "one plain tesseract run peaks at %.1f MB (%.2f s processor); load %s",
                          screen.name.toUtf8().constData(), reads, start, plainPeak, plainProcessor,
                          load().toUtf8().constData()));
    QList<double> after;
    double processor = 0;
    for (int i = 1; i <= reads; ++i) {
        const auto begun = std::chrono::steady_clock::now();
        const double before = processorSeconds(RUSAGE_SELF);
        ours.read(capture, false);
        processor += processorSeconds(RUSAGE_SELF) - before;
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
        "    peak %.1f MB = %.2fx one plain run (target at most 2.5x); after read %d %.1f MB, "
        "after read 3 %.1f MB (%+.1f%%, target flat); 10 s later %.1f MB, %+.1f MB from the "
        "start (target within 15 MB); processor %.2f s a read",
        peak, peak / plainPeak, reads, after.last(), third, (after.last() - third) * 100 / third,
        back, back - start, processor / reads));
    return 0;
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
                            : QStringList{QStringLiteral("dense"), QStringLiteral("third"),
                                          QStringLiteral("window"), QStringLiteral("mixed")};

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
