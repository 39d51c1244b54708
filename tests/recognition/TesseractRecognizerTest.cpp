#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QPainter>

#include "platform/log/LogSink.h"
#include "platform/log/fake/RecordingLogSink.h"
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
    EXPECT_EQ(read.run.strips, 4);  // eight processors
    EXPECT_EQ(read.run.cuts.size(), 3);
    // Three sample bands, then one process per strip; each strip's word lands at its own row.
    ASSERT_EQ(program.calls.size(), 3 + 4);
    for (const Call& c : program.calls) EXPECT_EQ(c.environment, QStringList{"OMP_THREAD_LIMIT=1"});
    ASSERT_EQ(read.text.words.size(), 4);
    EXPECT_EQ(read.text.string.count(QLatin1Char('\n')), 3);
    EXPECT_NEAR(read.text.words[1].bounds.y(), 1200 - (read.run.cuts[0] + 5 + 30), 0.01);
}

TEST(TesseractTextRecognizer, SampleBandsAcrossAGutterAreReadOneTilePerColumn) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    r->setProcessorCount([] { return 12; });  // six strips: two tiles for each band
    QImage page = linedPage(1600, 1000);
    QPainter(&page).fillRect(760, 0, 80, 1000, Qt::white);
    program.answer = [](const QImage&, int) { return ok(wordRow(5, 30, QStringLiteral("w"))); };
    const TesseractTextRecognizer::Read read = r->read(captureOf(page), false);
    EXPECT_EQ(read.run.glyphHeight, 30.0);
    ASSERT_GE(program.calls.size(), 6);
    int width = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_LT(program.calls[i].size.width(), 900) << i;
        EXPECT_LE(program.calls[i].size.height(), 3 * 120) << i;
        width += program.calls[i].size.width();
    }
    EXPECT_EQ(width, 3 * 1600);
}

TEST(TesseractTextRecognizer, AFailedStripReReadsTheWholePage) {
    ScriptedProgram program;
    auto r = recognizerWith(program);
    const QImage page = linedPage(1500, 1200);
    program.answer = [](const QImage& image, int) {
        return ok(wordRow(5, 30, QStringLiteral("h%1").arg(image.height())));
    };
    // Whatever the strips' heights, make the second one fail by its height.
    const TesseractTextRecognizer::Read probe = r->read(captureOf(page), false);
    const QList<int> cuts = probe.run.cuts;
    ASSERT_GE(cuts.size(), 2);
    const int failing = cuts[1] - cuts[0];
    program.calls.clear();
    program.answer = [failing](const QImage& image, int) -> Subprocess::Result {
        if (image.height() == failing)
            return {1, {}, QByteArray("strip broke")};
        return ok(wordRow(5, 30, QStringLiteral("h%1").arg(image.height())));
    };
    const TesseractTextRecognizer::Read read = r->read(captureOf(page), false);
    EXPECT_EQ(read.run.path, TesseractOCRRun::Path::stripsFailed);
    EXPECT_EQ(read.run.note, QStringLiteral("strip failed"));
    EXPECT_EQ(read.text.string, QStringLiteral("h1200"));  // the page again, in one pass
    EXPECT_EQ(program.calls.last().size, QSize(1500, 1200));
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
    const QList<QPair<int, int>> strips{{1, 2}, {3, 2}, {4, 2}, {8, 4}, {10, 5}, {12, 6}, {32, 6}};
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
