#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <condition_variable>
#include <mutex>

#include "platform/log/LogSink.h"
#include "platform/log/fake/RecordingLogSink.h"
#include "platform/paths/AppPaths.h"
#include "recognition/OCRError.h"
#include "recognition/TesseractTSV.h"
#include "recognition/TesseractTextRecognizer.h"

using namespace zeto;

namespace {

const QString kHeader = QStringLiteral(
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_"
    "num\tleft\ttop\twidth\theight\tconf\ttext");

QString wordRow(int top, int height, const QString& text, int conf = 90) {
    return QStringLiteral("5\t1\t1\t1\t1\t1\t0\t%1\t40\t%2\t%3\t%4")
        .arg(top)
        .arg(height)
        .arg(conf)
        .arg(text);
}

// What the scripted program saw of one run.
struct Call {
    QSize size;
    QStringList arguments;
    QStringList environment;
};

// A program that answers from a script of its own, keyed by the image it was given.
struct ScriptedProgram {
    QMutex mutex;
    QList<Call> calls;
    std::function<Subprocess::Result(const QImage&, int call)> answer;

    TesseractTextRecognizer::ProcessRunner runner() {
        return [this](const QString&, const QStringList& args, const QByteArray& png, double,
                      const QStringList& env) {
            QImage image;
            image.loadFromData(png, "PNG");
            int index;
            {
                QMutexLocker lock(&mutex);
                index = int(calls.size());
                calls.append({image.size(), args, env});
            }
            return answer(image, index);
        };
    }
};

Subprocess::Result ok(const QString& tsv) {
    return {0, (kHeader + QLatin1Char('\n') + tsv).toUtf8(), {}};
}

CaptureResult captureOf(const QImage& image) {
    return {image, QRectF(0, 0, image.width(), image.height()), 1,
            QSizeF(image.width(), image.height())};
}

// Text-like rows of ink with blank rows between, so the page can be sampled and cut.
QImage linedPage(int width, int height, int lineHeight = 20, int gap = 12) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 10; y + lineHeight < height - 10; y += lineHeight + gap)
        for (int x = 10; x + 30 < width - 10; x += 40)
            painter.fillRect(x, y, 30, lineHeight, Qt::black);
    return image;
}

// Engines that answer from a script of their own and remember the images they were given.
struct ScriptedEngines : TesseractEngines {
    QMutex mutex;
    QList<QImage> images;
    QList<QSize> layouts;                          // the images whose layout was asked for
    std::function<QString(const QImage&)> answer;  // word rows
    // The layout's word boxes; none: the boxes of the answer's rows.
    std::function<QList<QRect>(const QImage&)> layout;
    bool unavailable = false;
    std::optional<std::string> failure;
    int prepares = 0;
    int prepared = 0;  // engines the last prepare asked for
    int releases = 0;
    int readsBeforeRelease = -1;  // the reads asked for when the last release came

    QString readTSV(const QImage& image) override {
        {
            QMutexLocker lock(&mutex);
            images.append(image);
        }
        throwIfFailing();
        return kHeader + QLatin1Char('\n') + answer(image);
    }
    QList<QRect> layoutWords(const QImage& image) override {
        {
            QMutexLocker lock(&mutex);
            layouts.append(image.size());
        }
        throwIfFailing();
        if (layout)
            return layout(image);
        QList<QRect> boxes;
        for (const QString& row : answer(image).split(QLatin1Char('\n'))) {
            const QStringList f = row.split(QLatin1Char('\t'));
            if (f.size() >= 12 && f[0] == QLatin1String("5"))
                boxes << QRect(f[6].toInt(), f[7].toInt(), f[8].toInt(), f[9].toInt());
        }
        return boxes;
    }
    void prepare(int engines) override {
        ++prepares;
        prepared = engines;
    }
    void release() override {
        QMutexLocker lock(&mutex);
        ++releases;
        readsBeforeRelease = int(images.size());
    }
    int loadedEngines() const override { return 0; }

private:
    void throwIfFailing() const {
        if (unavailable)
            throw TesseractEnginesUnavailable("no data for heb+eng");
        if (failure)
            throw TesseractEngineError(*failure);
    }
};

std::unique_ptr<TesseractTextRecognizer> recognizerWith(ScriptedProgram& program) {
    auto r = std::make_unique<TesseractTextRecognizer>(QStringLiteral("/usr/bin/tesseract"),
                                                       QStringLiteral("heb+eng"), std::nullopt);
    r->setProcessRunner(program.runner());
    r->setProcessorCount([] { return 8; });
    return r;
}

OCRError readError(TesseractTextRecognizer& r, const CaptureResult& capture) {
    try {
        r.read(capture, false);
    } catch (const OCRError& e) {
        return e;
    }
    ADD_FAILURE() << "no OCRError";
    return OCRError::noText();
}

TEST(TesseractTextRecognizer, ArgumentsReadStandardInputAndWriteTSV) {
    TesseractTextRecognizer plain(QStringLiteral("/t"), QStringLiteral("heb+eng"), std::nullopt);
    ASSERT_TRUE(plain.settingsPath());
    const QString settings = *plain.settingsPath();
    EXPECT_EQ(plain.arguments(),
              (QStringList{"stdin", "stdout", "-l", "heb+eng", "--psm", "3", settings, "tsv"}));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("classify_max_certainty_margin 1\n"));
    TesseractTextRecognizer withData(QStringLiteral("/t"), QStringLiteral("heb+eng"),
                                     QStringLiteral("/data"));
    const QString other = withData.settingsPath().value_or(QString());
    EXPECT_EQ(withData.arguments(), (QStringList{"stdin", "stdout", "--tessdata-dir", "/data", "-l",
                                                 "heb+eng", "--psm", "3", other, "tsv"}));
    EXPECT_EQ(plain.engineName(), QStringLiteral("Tesseract (heb+eng)"));
    // The settings live in the process's private folder, not in the shared one.
    EXPECT_TRUE(settings.startsWith(paths::temporaryFolder())) << settings.toStdString();
    // Engines are set up as the program is run.
    const TesseractEngines::Setup setup = withData.engineSetup(QStringLiteral("/data"));
    EXPECT_EQ(setup.dataFolder, QStringLiteral("/data"));
    EXPECT_EQ(setup.languages, QStringLiteral("heb+eng"));
    EXPECT_EQ(setup.settingsFiles, QStringList{other});
    EXPECT_EQ(setup.pageSegmentationMode, 3);
}

TEST(TesseractTextRecognizer, ProgramFailuresBecomeRequestFailures) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    const CaptureResult capture = captureOf(linedPage(200, 100));
    const struct {
        Subprocess::Result result;
        QString detail;
    } cases[] = {
        {{1, {}, {}}, QStringLiteral("tesseract: ")},
        {{1, {}, QByteArray("Error: bad image\n")},
         QStringLiteral("tesseract: Error: bad image\n")},
        {{9, {}, QByteArray("\xff\xfe")}, QStringLiteral("tesseract: status 9")},  // killed
        {{0, QByteArray("\xff\xfe\xfd"), {}},
         QStringLiteral("tesseract produced no parseable output")},
    };
    for (const auto& c : cases) {
        program.answer = [&](const QImage&, int) { return c.result; };
        const OCRError e = readError(*r, capture);
        EXPECT_EQ(e.kind(), OCRError::Kind::requestFailed);
        EXPECT_EQ(e.detail(), c.detail);
    }
    program.answer = [](const QImage&, int) -> Subprocess::Result { throw TimeoutError(120); };
    EXPECT_EQ(readError(*r, capture).detail(),
              QStringLiteral("tesseract: The operation timed out after 120 seconds."));
}

TEST(TesseractTextRecognizer, SmallCapturesAreReadAgainUpscaledWhenTheTextIsSmall) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    program.answer = [](const QImage&, int call) {
        return ok(call == 0 ? wordRow(0, 14, "first") : wordRow(0, 38, "second"));
    };
    const TesseractTextRecognizer::Read read = r->read(captureOf(linedPage(1200, 900)), false);
    EXPECT_EQ(read.text.string, QStringLiteral("second"));
    EXPECT_EQ(read.run.path, TesseractOCRRun::Path::small);
    ASSERT_EQ(program.calls.size(), 2);
    EXPECT_EQ(program.calls[1].size, QSize(3257, 2443));  // 38 / 14 times larger
    EXPECT_TRUE(program.calls[0].environment.isEmpty());
    // The second read's box is measured in the upscaled image.
    EXPECT_NEAR(read.text.words[0].bounds.height(), 38.0 * 900 / 2443, 0.01);
}

TEST(TesseractTextRecognizer, WithoutAConfidentWordASmallCaptureIsReadOnceAndHasNoText) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    program.answer = [](const QImage&, int) { return ok(wordRow(0, 14, "unsure", 20)); };
    EXPECT_EQ(readError(*r, captureOf(linedPage(300, 200))).kind(), OCRError::Kind::noText);
    EXPECT_EQ(program.calls.size(), 1);
}

TEST(TesseractTextRecognizer, AWideSmallCaptureIsReadAgainAtItsOwnSize) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    program.answer = [](const QImage&, int) { return ok(wordRow(0, 10, "w")); };
    r->read(captureOf(linedPage(7000, 100)), false);
    ASSERT_EQ(program.calls.size(), 2);
    EXPECT_EQ(program.calls[1].size, QSize(7000, 100));
}

TEST(TesseractTextRecognizer, LargeCapturesStartAt1500000Pixels) {
    struct Scoped : RecordingLogSink {
        Scoped() { installLogSink(this); }
        ~Scoped() override { installLogSink(nullptr); }
    } sink;
    RecordingLogSink* log = &sink;
    ScriptedProgram program;
    auto r = recognizerWith(program);
    program.answer = [](const QImage& image, int) {
        return ok(wordRow(0, 30, QStringLiteral("h%1").arg(image.height())));
    };
    const struct {
        QSize size;
        bool forceLegacy;
        TesseractOCRRun::Path path;
    } cases[] = {
        {QSize(1499, 1000), false, TesseractOCRRun::Path::small},
        {QSize(1500, 1000), false, TesseractOCRRun::Path::sampledStrips},
        {QSize(1500, 1000), true, TesseractOCRRun::Path::legacy},
    };
    for (const auto& c : cases) {
        program.calls.clear();
        log->clear();
        const QImage image = linedPage(c.size.width(), c.size.height());
        TesseractTextRecognizer::Read read;
        try {
            read = r->read(captureOf(image), c.forceLegacy);
        } catch (const std::exception& e) {
            FAIL() << c.size.width() << ": " << e.what();
        }
        EXPECT_EQ(read.run.path, c.path) << c.size.width();
        EXPECT_EQ(log->count(QStringLiteral("Tesseract read: ")),
                  c.path == TesseractOCRRun::Path::small ? 0 : 1);
    }
    EXPECT_EQ(log->count(QStringLiteral("Tesseract read: legacy")), 1);
}

TEST(TesseractTextRecognizer, ALargePageIsSampledThenCutIntoStripsReadInParallel) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    program.answer = [](const QImage& image, int) {
        return ok(wordRow(5, 30, QStringLiteral("h%1").arg(image.height())));
    };
    const TesseractTextRecognizer::Read read = r->read(captureOf(linedPage(1500, 1200)), false);
    EXPECT_EQ(read.run.path, TesseractOCRRun::Path::sampledStrips);
    EXPECT_EQ(read.run.glyphHeight, 30.0);
    EXPECT_EQ(read.run.scale, 1.0);
    EXPECT_EQ(read.run.strips, 12);  // four engines for eight processors, three pieces each
    EXPECT_EQ(read.run.cuts.size(), 11);
    // The sample bands, a tile each, then one process per strip; each strip's word lands at its
    // own row, below the paper around the strip.
    ASSERT_EQ(program.calls.size(), 3 + 12);
    // Of a sample tile only the first words of one line are read, some 24 line heights of them,
    // with paper around: not whole lines 1500 wide.
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(program.calls[i].size.height(), 20 + 4 * 8) << i;
        EXPECT_LE(program.calls[i].size.width(), 24 * 20 + 40 + 4 * 8) << i;
    }
    for (const Call& c : program.calls) EXPECT_EQ(c.environment, QStringList{"OMP_THREAD_LIMIT=1"});
    ASSERT_EQ(read.text.words.size(), 12);
    EXPECT_EQ(read.text.string.count(QLatin1Char('\n')), 11);
    const int pad = 30;  // a glyph of paper
    EXPECT_NEAR(read.text.words[1].bounds.y(), 1200 - (read.run.cuts[0] - pad + 5 + 30), 0.01);
}

TEST(TesseractTextRecognizer, SampleBandsAreReadInTilesThatNeverSpanAGutter) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    QImage page = linedPage(1600, 1000);
    QPainter(&page).fillRect(760, 0, 80, 1000, Qt::white);
    program.answer = [](const QImage&, int) { return ok(wordRow(5, 30, QStringLiteral("w"))); };
    const TesseractTextRecognizer::Read read = r->read(captureOf(page), false);
    EXPECT_EQ(read.run.glyphHeight, 30.0);
    // Nothing read spans the gutter, neither a sample tile nor a piece: each half's ink is
    // 750 wide. Each band is read in a tile at least.
    for (const Call& c : program.calls) EXPECT_LT(c.size.width(), 1000);
    EXPECT_GE(program.calls.size(), 3 + read.run.strips);
    EXPECT_EQ(read.run.note, QStringLiteral("columns (gutter over 100% of the text)"));
}

TEST(TesseractTextRecognizer, AFailedStripReReadsTheWholePage) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    const QImage page = linedPage(1500, 1200);
    program.answer = [](const QImage& image, int) {
        return ok(wordRow(5, 30, QStringLiteral("h%1").arg(image.height())));
    };
    // However many sample reads come first, make the second strip after them fail.
    const TesseractTextRecognizer::Read probe = r->read(captureOf(page), false);
    const int sampleReads = int(program.calls.size()) - probe.run.strips;
    ASSERT_GE(probe.run.strips, 2);
    program.calls.clear();
    program.answer = [sampleReads](const QImage& image, int call) -> Subprocess::Result {
        if (call == sampleReads + 1)
            return {1, {}, QByteArray("strip broke")};
        return ok(wordRow(5, 30, QStringLiteral("h%1").arg(image.height())));
    };
    const TesseractTextRecognizer::Read read = r->read(captureOf(page), false);
    EXPECT_EQ(read.run.path, TesseractOCRRun::Path::stripsFailed);
    EXPECT_EQ(read.run.note, QStringLiteral("strip failed"));
    EXPECT_EQ(read.text.string, QStringLiteral("h1200"));  // the page again, in one pass
    EXPECT_EQ(program.calls.last().size, QSize(1500, 1200));
}

// With engines, a small capture is read once: at the scale its layout's word heights give, or at
// its own size when they are large enough; in pieces side by side, as many as engines were
// prepared: its lines, and its longest lines cut again between their words. With no word in the
// layout it is read twice, as the program reads it.
TEST(TesseractTextRecognizer, EnginesReadASmallCaptureOnceAtTheScaleOfItsLayout) {
    const QImage oneLine = linedPage(1200, 60, 30), twoLines = linedPage(1200, 100, 30);
    const struct {
        const char* name;
        QImage capture;
        QList<int> layoutHeights;
        QList<QSize> reads;  // by width, then height
    } cases[] = {
        // A third of the line each, with its margin of a glyph (up to the cut), on as much
        // paper, upscaled 38 / 14 times.
        {"small glyphs",
         oneLine,
         {14, 13, 15},
         {QSize(1053, 225), QSize(1175, 225), QSize(1189, 225)}},
        // Pieces are at least 16 glyphs wide: a line of 39 makes two.
        {"large glyphs", oneLine, {30, 28, 31}, {QSize(625, 120), QSize(686, 120)}},
        {"no word", oneLine, {}, {QSize(1200, 60), QSize(3257, 163)}},
        // Each line with its margin, the first cut once more between its words.
        {"two lines", twoLines, {14, 14}, {QSize(1610, 201), QSize(1732, 201), QSize(3265, 214)}},
        {"two large lines",
         twoLines,
         {30, 30},
         {QSize(625, 106), QSize(686, 106), QSize(1251, 114)}},
    };
    for (const auto& c : cases) {
        ScriptedProgram program;
        auto r = recognizerWith(program);
        auto engines = std::make_shared<ScriptedEngines>();
        engines->answer = [&](const QImage& image) {
            return wordRow(0, image.height() == c.capture.height() ? 14 : 38, QStringLiteral("w"));
        };
        engines->layout = [&](const QImage&) {
            QList<QRect> boxes;
            for (int h : c.layoutHeights) boxes << QRect(10, 10, 40, h);
            return boxes;
        };
        r->setEngines(engines);
        const TesseractTextRecognizer::Read read = r->read(captureOf(c.capture), false);
        EXPECT_EQ(read.run.path, TesseractOCRRun::Path::small) << c.name;
        EXPECT_EQ(engines->layouts, QList<QSize>{c.capture.size()}) << c.name;
        // The pieces in any order, as the engines take them.
        QList<QSize> reads;
        for (const QImage& image : engines->images) reads << image.size();
        if (!c.layoutHeights.isEmpty())
            std::sort(reads.begin(), reads.end(), [](const QSize& a, const QSize& b) {
                return std::pair{a.width(), a.height()} < std::pair{b.width(), b.height()};
            });
        EXPECT_EQ(reads, c.reads) << c.name;
        // A word from each piece; one from the page's one read.
        EXPECT_EQ(read.text.words.size(), c.layoutHeights.isEmpty() ? 1 : c.reads.size()) << c.name;
        EXPECT_TRUE(program.calls.isEmpty()) << c.name;
    }
}

// The dark runs of an image's middle row as the words of one line, each boxed to its ink: left
// to right, or right to left as Hebrew is read; `script` names each word from its place.
QString blockWords(const QImage& image, const std::function<QString(int index)>& script,
                   bool rightToLeft, const std::function<int(int index)>& lineOf = {}) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const auto dark = [&](int x, int y) { return grey.constScanLine(y)[x] < 128; };
    const int middle = grey.height() / 2;
    QList<QRect> boxes;
    for (int x = 0; x < grey.width(); ++x) {
        if (!dark(x, middle))
            continue;
        const int left = x;
        while (x < grey.width() && dark(x, middle)) ++x;
        int top = middle, bottom = middle;
        while (top > 0 && dark((left + x) / 2, top - 1)) --top;
        while (bottom + 1 < grey.height() && dark((left + x) / 2, bottom + 1)) ++bottom;
        boxes << QRect(left, top, x - left, bottom - top + 1);
    }
    if (rightToLeft)
        std::reverse(boxes.begin(), boxes.end());
    QStringList rows;
    for (int i = 0; i < boxes.size(); ++i)
        rows << QStringLiteral("5\t1\t1\t1\t%1\t%2\t%3\t%4\t%5\t%6\t95\t%7")
                    .arg(lineOf ? lineOf(i) : 1)
                    .arg(i + 1)
                    .arg(boxes[i].x())
                    .arg(boxes[i].y())
                    .arg(boxes[i].width())
                    .arg(boxes[i].height())
                    .arg(script(i));
    return rows.join(QLatin1Char('\n'));
}

// A region of one line keeps every prepared engine busy: the line is cut at gaps between its
// words, and its pieces come back as the one line, in its order (right to left in Hebrew), each
// word's box where its ink is. A line whose pieces hold both scripts, or a piece read as two
// lines, is read again whole, since the order of its runs needs the whole line.
TEST(TesseractTextRecognizer, ALineCutAtItsWordGapsComesBackWholeInOrderWithItsBoxes) {
    const QImage line = linedPage(1200, 40, 14);  // 29 blocks of 30 x 14, 10 apart
    const QString latin = QStringLiteral("w"), hebrew = QString::fromUtf16(u"\u05D0");
    // A piece is about a third of the line; the line read again whole is wider than 2000.
    const auto isWhole = [](const QImage& image) { return image.width() > 2000; };
    const struct {
        const char* name;
        std::function<QString(const QImage&)> answer;
        int reads;
        QString word;  // every word of the result
        bool rightToLeft;
    } cases[] = {
        {"English",
         [&](const QImage& i) {
             return blockWords(
                 i, [&](int) { return latin; }, false);
         },
         3, latin, false},
        {"Hebrew",
         [&](const QImage& i) {
             return blockWords(
                 i, [&](int) { return hebrew; }, true);
         },
         3, hebrew, true},
        {"both scripts in a piece",
         [&](const QImage& i) {
             return blockWords(
                 i, [&](int k) { return isWhole(i) || k > 0 ? hebrew : latin; }, true);
         },
         4, hebrew, true},
        {"a piece read as two lines",
         [&](const QImage& i) {
             return blockWords(
                 i, [&](int) { return latin; }, false,
                 [&](int k) { return isWhole(i) || k < 2 ? 1 : 2; });
         },
         4, latin, false},
    };
    for (const auto& c : cases) {
        ScriptedProgram program;
        auto r = recognizerWith(program);
        auto engines = std::make_shared<ScriptedEngines>();
        engines->answer = c.answer;
        engines->layout = [](const QImage&) { return QList<QRect>(3, QRect(10, 10, 30, 14)); };
        r->setEngines(engines);
        const RecognizedText text = r->read(captureOf(line), false).text;
        ASSERT_EQ(engines->images.size(), c.reads) << c.name;
        if (c.reads > 3)  // the whole line, last
            EXPECT_TRUE(isWhole(engines->images.last())) << c.name;
        ASSERT_EQ(text.words.size(), 29) << c.name;
        EXPECT_FALSE(text.string.contains(QLatin1Char('\n'))) << c.name;
        for (int i = 0; i < 29; ++i) {
            const Word& w = text.words[i];
            EXPECT_EQ(w.text, c.word) << c.name;
            const int block = c.rightToLeft ? 28 - i : i;
            EXPECT_NEAR(w.bounds.x(), 10 + 40 * block, 1.0) << c.name << " word " << i;
            EXPECT_NEAR(w.bounds.width(), 30, 1.0) << c.name << " word " << i;
            EXPECT_NEAR(w.bounds.height(), 14, 1.0) << c.name << " word " << i;
        }
        EXPECT_TRUE(program.calls.isEmpty()) << c.name;
    }
}

// A region whose first line ends in Latin words is read by the engines that try English first;
// a piece they read with a Hebrew letter, and any region whose ends are not Latin, is read by the
// usual engines, as before.
TEST(TesseractTextRecognizer, ARegionWhoseFirstLineEndsInLatinWordsIsReadWithEnglishFirst) {
    // A long line of 29 blocks over a short one of 12: three pieces, the short line one of them.
    QImage capture(1200, 80, QImage::Format_RGB32);
    capture.fill(Qt::white);
    {
        QPainter painter(&capture);
        for (int i = 0; i < 29; ++i) painter.fillRect(10 + 40 * i, 10, 30, 14, Qt::black);
        for (int i = 0; i < 12; ++i) painter.fillRect(10 + 40 * i, 50, 30, 14, Qt::black);
    }
    const QString latin = QStringLiteral("w"), hebrew = QString::fromUtf16(u"\u05D0");
    // The ends are read at the capture's size, the pieces upscaled; the short line's piece is
    // the narrowest.
    const auto isEnd = [](const QImage& i) { return i.height() < 60; };
    const auto isShortLine = [&](const QImage& i) { return !isEnd(i) && i.width() < 1500; };
    const auto words = [&](const QString& word) {
        return [&, word](const QImage& i) {
            return blockWords(
                i, [&](int) { return word; }, word == hebrew);
        };
    };
    const struct {
        const char* name;
        std::function<QString(const QImage&)> usual, latinFirst;
        bool latinUnavailable;
        int usualEnds, usualPieces, latinPieces;
        int latinWords;  // of the 41
    } cases[] = {
        {"English", words(latin), words(latin), false, 2, 0, 3, 41},
        {"Hebrew", words(hebrew), words(latin), false, 2, 3, 0, 0},
        {"Latin ends over a Hebrew line",
         [&](const QImage& i) { return words(isEnd(i) ? latin : hebrew)(i); },
         [&](const QImage& i) { return words(isShortLine(i) ? hebrew : latin)(i); }, false, 2, 1, 3,
         29},
        {"no engines with English first", words(latin), words(latin), true, 2, 3, 0, 41},
    };
    for (const auto& c : cases) {
        ScriptedProgram program;
        auto r = recognizerWith(program);
        auto engines = std::make_shared<ScriptedEngines>();
        auto latinFirst = std::make_shared<ScriptedEngines>();
        engines->answer = c.usual;
        engines->layout = [](const QImage&) { return QList<QRect>(3, QRect(10, 10, 30, 14)); };
        latinFirst->answer = c.latinFirst;
        latinFirst->unavailable = c.latinUnavailable;
        auto hebrewWords = std::make_shared<ScriptedEngines>();
        r->setEngines(engines);
        r->setLatinFirstEngines(latinFirst);
        r->setHebrewWordEngines(hebrewWords);
        const RecognizedText text = r->read(captureOf(capture), false).text;
        const auto count = [](const QList<QImage>& images,
                              const std::function<bool(const QImage&)>& f) {
            return int(std::count_if(images.begin(), images.end(), f));
        };
        EXPECT_EQ(count(engines->images, isEnd), c.usualEnds) << c.name;
        EXPECT_EQ(count(engines->images, [&](const QImage& i) { return !isEnd(i); }), c.usualPieces)
            << c.name;
        const int latinPieces =
            count(latinFirst->images, [&](const QImage& i) { return !isEnd(i); });
        if (c.latinUnavailable)  // the first to find them unavailable stops the others
            EXPECT_TRUE(latinPieces >= 1 && latinPieces <= 3) << c.name << latinPieces;
        else
            EXPECT_EQ(latinPieces, c.latinPieces) << c.name;
        EXPECT_EQ(count(latinFirst->images, isEnd), 0) << c.name;
        ASSERT_EQ(text.words.size(), 41) << c.name;
        EXPECT_EQ(std::count_if(text.words.begin(), text.words.end(),
                                [&](const Word& w) { return w.text == latin; }),
                  c.latinWords)
            << c.name;
        // The long line's words left to right where it is Latin, each in its block.
        if (c.latinWords > 0)
            for (int i = 0; i < 29; ++i)
                EXPECT_NEAR(text.words[i].bounds.x(), 10 + 40 * i, 1.0) << c.name << " " << i;
        EXPECT_TRUE(program.calls.isEmpty()) << c.name;
        // A region's engines stay warm for the next region.
        EXPECT_EQ(engines->releases + latinFirst->releases + hebrewWords->releases, 0) << c.name;
        if (c.latinUnavailable) {
            // Unavailable, they are asked for nothing more: no ends are read for them.
            latinFirst->images.clear();
            engines->images.clear();
            r->read(captureOf(capture), false);
            EXPECT_TRUE(latinFirst->images.isEmpty()) << c.name;
            EXPECT_EQ(count(engines->images, isEnd), 0) << c.name;
            r->prepare();
            EXPECT_EQ(latinFirst->prepares, 0) << c.name;
            EXPECT_EQ(r->enginesToPrepare(), TesseractTextRecognizer::smallCapturePieces) << c.name;
        }
    }
}

// Preparing reaches the engines while they read; once they are unavailable, nothing is loaded.
TEST(TesseractTextRecognizer, PreparingLoadsTheEnginesOnlyWhileTheyRead) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    r->prepare();  // no engines: the program reads
    auto engines = std::make_shared<ScriptedEngines>();
    auto latinFirst = std::make_shared<ScriptedEngines>();
    r->setEngines(engines);
    r->setLatinFirstEngines(latinFirst);
    r->prepare();
    EXPECT_EQ(engines->prepares, 1);
    EXPECT_EQ(engines->prepared, TesseractTextRecognizer::smallCapturePieces);
    // Engines of both language orders load: the region's script is not known yet.
    EXPECT_EQ(latinFirst->prepares, 1);
    EXPECT_EQ(latinFirst->prepared, TesseractTextRecognizer::smallCapturePieces);
    EXPECT_EQ(r->enginesToPrepare(), 2 * TesseractTextRecognizer::smallCapturePieces);
    program.answer = [](const QImage&, int) { return ok(wordRow(5, 30, QStringLiteral("p"))); };
    engines->unavailable = true;
    EXPECT_EQ(r->read(captureOf(linedPage(300, 200)), false).text.string, QStringLiteral("p"));
    r->prepare();
    EXPECT_EQ(engines->prepares, 1);
    EXPECT_EQ(latinFirst->prepares, 1);
    EXPECT_EQ(r->enginesToPrepare(), 0);
}

TEST(TesseractTextRecognizer, WarmEnginesReadInsteadOfTheProgram) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    auto engines = std::make_shared<ScriptedEngines>();
    engines->answer = [](const QImage& image) {
        return wordRow(5, 30, QStringLiteral("h%1").arg(image.height()));
    };
    r->setEngines(engines);
    const TesseractTextRecognizer::Read small = r->read(captureOf(linedPage(300, 200)), false);
    EXPECT_EQ(small.text.words.size(), 3);  // its lines in three pieces
    EXPECT_TRUE(small.text.string.startsWith(QLatin1Char('h')));
    const TesseractTextRecognizer::Read large = r->read(captureOf(linedPage(1500, 1200)), false);
    EXPECT_EQ(large.run.path, TesseractOCRRun::Path::sampledStrips);
    EXPECT_EQ(large.text.words.size(), large.run.strips);
    EXPECT_TRUE(program.calls.isEmpty());
    EXPECT_GT(engines->images.size(), 1 + large.run.strips);

    // A failed read is the request's failure; the program is not tried instead.
    engines->failure = "the engine could not read the image";
    try {
        r->read(captureOf(linedPage(300, 200)), false);
        ADD_FAILURE() << "a failed engine read succeeded";
    } catch (const OCRError& e) {
        EXPECT_EQ(e.detail(), QStringLiteral("tesseract: the engine could not read the image"));
    }
    EXPECT_TRUE(program.calls.isEmpty());
}

// Dark pixels of an image.
qint64 inkOf(const QImage& image) {
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

TEST(TesseractTextRecognizer, EnginesMeasureALargePageByItsLayoutAndReadItsInkiestPiecesFirst) {
    // Paragraphs apart: one short line, two half lines, then eight full lines; glyphs of 28.
    QImage page(1500, 1200, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        const auto line = [&](int y, int width) {
            for (int x = 20; x + 30 <= 20 + width; x += 40)
                painter.fillRect(x, y, 30, 28, Qt::black);
        };
        line(40, 300);
        line(140, 500);
        line(180, 500);
        for (int i = 0; i < 8; ++i) line(300 + 44 * i, 1440);
    }
    ScriptedProgram program;
    auto r = recognizerWith(program);
    auto engines = std::make_shared<ScriptedEngines>();
    engines->layout = [](const QImage&) { return QList<QRect>{QRect(5, 5, 40, 28)}; };
    // The first reads wait until as many as are read at once have started, so the first images
    // are the first handed out, whatever thread comes first.
    std::mutex lock;
    std::condition_variable started;
    const int atOnce = r->parallelReads();
    engines->answer = [&](const QImage&) {
        std::unique_lock guard(lock);
        started.notify_all();
        started.wait_for(guard, std::chrono::seconds(10), [&] {
            QMutexLocker images(&engines->mutex);
            return engines->images.size() >= atOnce;
        });
        return wordRow(5, 30, QStringLiteral("w"));
    };
    auto hebrewWords = std::make_shared<ScriptedEngines>();
    r->setEngines(engines);
    r->setHebrewWordEngines(hebrewWords);
    const TesseractTextRecognizer::Read read = r->read(captureOf(page), false);
    EXPECT_EQ(read.run.path, TesseractOCRRun::Path::sampledStrips);
    // The glyph height is the layout's: nothing is read before the pieces, and every engine the
    // pieces need was asked for before the page was measured.
    EXPECT_EQ(read.run.glyphHeight, 28.0);
    EXPECT_EQ(engines->layouts.size(), TesseractTextRecognizer::sampleBandCount);
    EXPECT_EQ(engines->images.size(), read.run.strips);
    EXPECT_EQ(engines->prepares, 1);
    EXPECT_EQ(engines->prepared, atOnce);
    // Let go once, when every piece has been read.
    EXPECT_EQ(engines->releases, 1);
    EXPECT_EQ(engines->readsBeforeRelease, read.run.strips);
    EXPECT_EQ(hebrewWords->releases, 1);
    EXPECT_TRUE(program.calls.isEmpty());
    // The pieces with the most ink start first; the words still come in the page's order.
    ASSERT_GT(engines->images.size(), atOnce);
    QList<qint64> ink;
    for (const QImage& image : engines->images) ink << inkOf(image);
    const qint64 leastOfFirst = *std::min_element(ink.begin(), ink.begin() + atOnce);
    const qint64 mostOfRest = *std::max_element(ink.begin() + atOnce, ink.end());
    EXPECT_GE(leastOfFirst, mostOfRest);
    ASSERT_EQ(read.text.words.size(), read.run.strips);
    for (qsizetype i = 1; i < read.text.words.size(); ++i)
        EXPECT_GT(read.text.words[i - 1].bounds.y(), read.text.words[i].bounds.y()) << i;
}

TEST(TesseractTextRecognizer, WithoutEnginesTheProgramReadsFromThenOnAndItIsSaidOnce) {
    struct Scoped : RecordingLogSink {
        Scoped() { installLogSink(this); }
        ~Scoped() override { installLogSink(nullptr); }
    } log;
    ScriptedProgram program;
    auto r = recognizerWith(program);
    program.answer = [](const QImage&, int) { return ok(wordRow(5, 30, QStringLiteral("p"))); };
    auto engines = std::make_shared<ScriptedEngines>();
    engines->unavailable = true;
    r->setEngines(engines);
    for (int round = 0; round < 2; ++round) {
        const TesseractTextRecognizer::Read read = r->read(captureOf(linedPage(1500, 1200)), false);
        EXPECT_EQ(read.text.words.size(), read.run.strips);
    }
    EXPECT_GE(program.calls.size(), 2 * 3);
    EXPECT_LE(engines->images.size(), 3);  // only the reads already under way asked the engines
    EXPECT_EQ(log.count(QStringLiteral("Tesseract engines unavailable")), 1);
}

TEST(TesseractTextRecognizer, BlankBandsNeverReachTheEnginesAndPiecesLandWhereTheirInkIs) {
    // Two blocks of text-like ink on a wide screen, far apart, the rest paper; glyphs of 13
    // pixels, so the pieces are upscaled almost three times.
    const QSize screen(1920, 1080);
    QImage page(screen, QImage::Format_RGB32);
    page.fill(Qt::white);
    const QList<QRect> blocks{QRect(100, 80, 700, 200), QRect(1000, 700, 500, 160)};
    {
        QPainter painter(&page);
        for (const QRect& block : blocks)
            for (int y = block.top(); y + 13 <= block.bottom(); y += 22)
                for (int x = block.left(); x + 30 <= block.right(); x += 36)
                    painter.fillRect(x, y, 30, 13, Qt::black);
    }
    ScriptedProgram program;
    auto r = recognizerWith(program);
    auto engines = std::make_shared<ScriptedEngines>();
    // Each image is answered with one word over all of its ink.
    engines->answer = [](const QImage& image) {
        QRect ink;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        if (ink.isEmpty())
            return QString();
        return QStringLiteral("5\t1\t1\t1\t1\t1\t%1\t%2\t%3\t13\t90\tw")
            .arg(ink.left())
            .arg(ink.top())
            .arg(ink.width());
    };
    r->setEngines(engines);
    const TesseractTextRecognizer::Read read = r->read(captureOf(page), false);
    EXPECT_NEAR(read.run.scale, 38.0 / 13, 1e-9);
    qint64 readPixels = 0;
    for (const QImage& image : engines->images) {
        bool inked = false;
        for (int y = 0; y < image.height() && !inked; ++y)
            for (int x = 0; x < image.width() && !inked; ++x)
                inked = qGray(image.pixel(x, y)) < 128;
        EXPECT_TRUE(inked) << image.width() << "x" << image.height();
        readPixels += qint64(image.width()) * image.height();
    }
    // Everything read, sample tiles and upscaled pieces (whose halves each read a word past
    // their cut), is less than 30 % of the page upscaled once.
    EXPECT_LT(readPixels, qint64(screen.width() * screen.height() * 8.5 * 0.3));
    // Every word found lies on one of the blocks, in the capture's coordinates (y up).
    ASSERT_FALSE(read.text.words.isEmpty());
    for (const Word& word : read.text.words) {
        const QRectF onScreen(word.bounds.x(), 1080 - word.bounds.bottom(), word.bounds.width(),
                              word.bounds.height());
        const bool onABlock = std::any_of(blocks.begin(), blocks.end(), [&](const QRect& b) {
            return QRectF(b).adjusted(-2, -2, 2, 2).contains(onScreen);
        });
        EXPECT_TRUE(onABlock) << onScreen.x() << "," << onScreen.y() << " " << onScreen.width();
    }
}

// A word over each run of inked columns of each line of `image` (its runs of inked rows), all a
// line's words on one line, or each on a line of its own.
QString wordsPerLine(const QImage& image, bool lineEach) {
    QStringList rows;
    int lineNumber = 0;
    const auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    int top = -1;
    for (int y = 0; y <= image.height(); ++y) {
        bool row = false;
        for (int x = 0; y < image.height() && x < image.width() && !row; ++x) row = inked(x, y);
        if (row) {
            top = top < 0 ? y : top;
            continue;
        }
        if (top < 0)
            continue;
        ++lineNumber;
        for (int x = 0, from = -1; x <= image.width(); ++x) {
            bool column = false;
            for (int r = top; x < image.width() && r < y && !column; ++r) column = inked(x, r);
            if (column && from < 0)
                from = x;
            if (column || from < 0)
                continue;
            rows << QStringLiteral("5\t1\t1\t1\t%1\t1\t%2\t%3\t%4\t%5\t90\tw")
                        .arg(lineEach ? ++lineNumber : lineNumber)
                        .arg(from)
                        .arg(top)
                        .arg(x - from)
                        .arg(y - top);
            from = -1;
        }
        top = -1;
    }
    return rows.join(QLatin1Char('\n'));
}

TEST(TesseractTextRecognizer, AFullScreensWideLinesAreReadInHalvesAndJoinedInOrder) {
    // Six lines of 39 word-like blocks 1400 pixels wide, glyphs of 13: about three times
    // upscaled.
    QImage page(1920, 1080, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        for (int line = 0; line < 6; ++line)
            for (int x = 200; x + 30 <= 1600; x += 36)
                painter.fillRect(x, 300 + 22 * line, 30, 13, Qt::black);
    }
    const double lineWidth = (1598 - 200) * 38.0 / 13;
    for (const bool mismatched : {false, true}) {
        SCOPED_TRACE(mismatched ? "halves that read a line as many" : "halves that match");
        ScriptedProgram program;
        auto r = recognizerWith(program);
        auto engines = std::make_shared<ScriptedEngines>();
        engines->layout = [](const QImage&) { return QList<QRect>{QRect(5, 5, 30, 13)}; };
        engines->answer = [&](const QImage& image) {
            return wordsPerLine(image, mismatched && image.width() < 0.6 * lineWidth);
        };
        r->setEngines(engines);
        const TesseractTextRecognizer::Read read = r->read(captureOf(page), false);
        ASSERT_EQ(read.run.path, TesseractOCRRun::Path::sampledStrips);
        // Every line's words once each, in order, where their ink is: from its halves, or from
        // the piece read again whole when its halves do not match its lines.
        ASSERT_EQ(read.text.words.size(), 6 * 39);
        for (int line = 0; line < 6; ++line)
            for (int w = 0; w < 39; ++w) {
                const QRectF box = read.text.words[line * 39 + w].bounds;
                EXPECT_NEAR(1080 - box.bottom(), 300 + 22 * line, 1.0) << line;
                EXPECT_NEAR(box.left(), 200 + 36 * w, 1.0) << line << " " << w;
            }
        // What an engine read at once was a half, a word more than half a line wide; the whole
        // pieces came after.
        int halves = 0, whole = 0;
        for (const QImage& image : engines->images) {
            if (image.height() < 100)
                continue;  // a sample tile
            (image.width() < 0.6 * lineWidth ? halves : whole) += 1;
        }
        EXPECT_GE(halves, 2);
        EXPECT_EQ(whole, mismatched ? halves / 2 : 0);
    }
}

TEST(TesseractTextRecognizer, UpscaleFactorsAndStripCounts) {
    const struct {
        QSize size;
        double glyph;
        std::optional<double> factor;
    } factors[] = {
        {{1200, 900}, 14, 38.0 / 14},    {{1200, 900}, 10, 3.0},
        {{2800, 900}, 20, 1.9},          {{2800, 900}, 15, 6000.0 / 2800},
        {{1200, 900}, 26, std::nullopt}, {{1200, 900}, 25.9, 38.0 / 25.9},
        {{7000, 10}, 10, 1.0},           {{1200, 900}, 1, 3.0},
    };
    for (const auto& f : factors) {
        const std::optional<double> got = TesseractTextRecognizer::upscaleFactor(f.size, f.glyph);
        ASSERT_EQ(got.has_value(), f.factor.has_value()) << f.glyph;
        if (got) {
            EXPECT_DOUBLE_EQ(*got, *f.factor) << f.glyph;
        }
    }
    const QList<QPair<int, int>> strips{{1, 2}, {3, 2}, {4, 2},  {5, 3},
                                        {7, 3}, {8, 4}, {15, 4}, {32, 4}};
    for (const auto& [processors, count] : strips)
        EXPECT_EQ(TesseractTextRecognizer::stripCount(processors), count) << processors;
}

TEST(TesseractOCRRun, SummariesAndRawValues) {
    TesseractOCRRun run;
    run.path = TesseractOCRRun::Path::sampledStrips;
    run.glyphHeight = 14.4;
    run.scale = 2.6388;
    run.strips = 1;
    run.sampleSeconds = 0.1234;
    run.readSeconds = 1.5;
    run.layoutSeconds = 0.02;
    EXPECT_EQ(run.summary(),
              QString::fromUtf16(u"sampled+strips, glyph≈14px, scale 2.64×, 1 strip, "
                                 u"sample 0.12s, read 1.50s (layout 0.02s)"));
    run.strips = 3;
    run.note = QStringLiteral("no blank row to cut at");
    EXPECT_TRUE(run.summary().endsWith(QStringLiteral("(layout 0.02s), no blank row to cut at")));
    EXPECT_TRUE(run.summary().contains(QStringLiteral(", 3 strips, ")));
    TesseractOCRRun missed;
    missed.path = TesseractOCRRun::Path::sampleMissed;
    EXPECT_EQ(missed.summary(), QString::fromUtf16(u"sample-miss→two-pass"));
    for (const QString& raw :
         {QStringLiteral("small"), QStringLiteral("legacy"), QStringLiteral("sampled+strips"),
          QStringLiteral("sampled+single"), QString::fromUtf16(u"sample-miss→two-pass"),
          QString::fromUtf16(u"strips-failed→single")})
        EXPECT_EQ(rawValue(*tesseractOCRRunPathFromRawValue(raw)), raw);
    EXPECT_EQ(tesseractOCRRunPathFromRawValue(QStringLiteral("sample-miss->two-pass")),
              std::nullopt);
}

}  // namespace
