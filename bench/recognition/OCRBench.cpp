// The Tesseract recogniser's path against one plain `tesseract IMAGE - -l heb+eng` run, side by
// side in one run, on a 1920x1080 screen of English (left) and Hebrew (right) at about 15 px.
// Prints both times per round, the medians, their ratio and the recall of each script's words.
//
//   zeto_bench_ocr [rounds] [pixel size]
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "TestPages.h"
#include "app/foundation/Subprocess.h"
#include "recognition/TesseractTSV.h"
#include "recognition/TesseractTextRecognizer.h"
#include "speech/TextScript.h"

using namespace zeto;

namespace {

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

struct Page {
    test::TestPage drawn;
    QStringList english, hebrew;
};

// Lines of words filled to the column width, cycling through the prose.
Page screenPage(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const QStringList english = QString::fromUtf16(kEnglish).split(QLatin1Char(' '));
    const QStringList hebrew = QString::fromUtf16(kHebrew).split(QLatin1Char(' '));
    const int columnWidth = 800, pitch = int(pixelSize * 1.6);
    QList<test::PageLine> lines;
    Page page;
    int e = 0, h = 0;
    const auto fill = [&](const QStringList& vocabulary, int& next) {
        QStringList words;
        int width = 0;
        while (true) {
            const QString word = vocabulary[next % vocabulary.size()];
            const int add = metrics.horizontalAdvance(word) +
                            (words.isEmpty() ? 0 : metrics.horizontalAdvance(' '));
            if (width + add > columnWidth)
                break;
            words << word;
            width += add;
            ++next;
        }
        return words;
    };
    for (int baseline = 60; baseline < 1080 - 40; baseline += pitch) {
        const QStringList left = fill(english, e), right = fill(hebrew, h);
        lines << test::PageLine{left, baseline, 80, false}
              << test::PageLine{right, baseline, 1840, true};
        page.english << left;
        page.hebrew << right;
    }
    page.drawn = test::renderPage(QSize(1920, 1080), pixelSize, lines);
    return page;
}

double seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Recall {
    int found = 0, total = 0;
    double percent() const { return total ? 100.0 * found / total : 0; }
};

// How many of the drawn words the text holds, counting each occurrence once.
Recall recall(const QStringList& drawn, const QString& text) {
    QHash<QString, int> read;
    for (const QString& w : stripBidiControls(text).split(
             QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        ++read[w];
    QHash<QString, int> wanted;
    for (const QString& w : drawn) ++wanted[w];
    Recall r{0, int(drawn.size())};
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        r.found += std::min(it.value(), read.value(it.key()));
    return r;
}

void print(const QString& line) {
    std::puts(line.toUtf8().constData());
    std::fflush(stdout);
}

QString recallLine(const QString& who, const Page& page, const QString& text) {
    const Recall en = recall(page.english, text), he = recall(page.hebrew, text);
    return QString::asprintf("  recall %-6s English %.1f%% (%d/%d)  Hebrew %.1f%% (%d/%d)",
                             who.toUtf8().constData(), en.percent(), en.found, en.total,
                             he.percent(), he.found, he.total);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const int pixelSize = argc > 2 ? std::max(8, atoi(argv[2])) : 15;

    const std::shared_ptr<TesseractTextRecognizer> ours =
        TesseractTextRecognizer::makeIfAvailable();
    if (!ours) {
        std::fputs("no tesseract with Hebrew and English data\n", stderr);
        return 1;
    }
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zeto-bench-ocr-XXXXXX"));
    const Page page = screenPage(pixelSize);
    const QString imagePath = folder.path() + QStringLiteral("/screen.png");
    if (!folder.isValid() || !page.drawn.image.save(imagePath)) {
        std::fputs("cannot write the screen image\n", stderr);
        return 1;
    }
    const CaptureResult capture{page.drawn.image, QRectF(0, 0, 1920, 1080), 1, QSizeF(1920, 1080)};
    print(
        QString::asprintf("OCR bench: 1920x1080, two columns, %d px text, %d English and %d "
                          "Hebrew words, %d rounds",
                          pixelSize, int(page.english.size()), int(page.hebrew.size()), rounds));

    QList<double> ourTimes, plainTimes;
    QString ourText, plainText;
    for (int round = 1; round <= rounds; ++round) {
        // Alternate which goes first, so neither always meets a warm or a busy machine.
        double ourTime = 0, plainTime = 0;
        QString summary;
        for (int turn = 0; turn < 2; ++turn) {
            const bool oursNow = (turn == 0) == (round % 2 == 1);
            const auto start = std::chrono::steady_clock::now();
            if (oursNow) {
                const TesseractTextRecognizer::Read read = ours->read(capture, false);
                ourTime = seconds(start);
                ourText = read.text.string;
                summary = read.run.summary();
            } else {
                Subprocess::Result plain;
                try {
                    plain = Subprocess::run(ours->binaryPath(),
                                            {imagePath, QStringLiteral("-"), QStringLiteral("-l"),
                                             QStringLiteral("heb+eng")},
                                            std::nullopt, 300.0);
                } catch (const TimeoutError& timeout) {
                    // On a machine this busy the figures would mean nothing.
                    std::fprintf(stderr, "plain tesseract: %s\n",
                                 timeout.description().toUtf8().constData());
                    return 1;
                }
                plainTime = seconds(start);
                plainText = QString::fromUtf8(plain.standardOutput);
            }
        }
        ourTimes << ourTime;
        plainTimes << plainTime;
        print(QString::asprintf("  round %d: ours %.2f s, plain tesseract %.2f s  (", round,
                                ourTime, plainTime) +
              summary + QLatin1Char(')'));
    }
    const double a = median(ourTimes), b = median(plainTimes);
    print(QString::asprintf(
        "  median: ours %.2f s, plain tesseract %.2f s, ratio %.2f (target at most 0.40)", a, b,
        a / b));
    print(recallLine(QStringLiteral("ours"), page, ourText));
    print(recallLine(QStringLiteral("plain"), page, plainText));
    return 0;
}
