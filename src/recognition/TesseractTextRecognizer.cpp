#include "recognition/TesseractTextRecognizer.h"

#include <QBuffer>
#include <QDir>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/log/Log.h"
#include "recognition/ColumnBlocks.h"
#include "recognition/OCRError.h"
#include "recognition/StripPlanning.h"
#include "recognition/TesseractTSV.h"
#include "speech/TextScript.h"

namespace zeto {
namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Halves away from zero.
int rounded(double value) {
    return int(std::lround(value));
}

std::optional<QString> utf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OCRError& e) {
        return e.errorDescription();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

Subprocess::Result runProcess(const QString& program, const QStringList& arguments,
                              const QByteArray& input, double timeoutSeconds,
                              const QStringList& environment) {
    return Subprocess::run(program, arguments, input, timeoutSeconds, environment);
}

// With Hebrew and English loaded, the program re-reads a word it was unsure of in the other
// language and keeps that reading when it is at most 5.5 less certain. Short Hebrew words then
// come back as Latin letters (עם as "DY", ארוך as "Wx"), about one Hebrew word in forty at
// ordinary screen sizes, and more in Hebrew lines with English terms. A margin of 1 keeps the
// other language only when it is about as certain; a margin of 0 would lose more of the English
// terms in Hebrew lines. "-c" would reach only the first language; a settings file reaches each
// one the program loads.
constexpr char kSettings[] = "classify_max_certainty_margin 1\n";

std::unique_ptr<QTemporaryFile> writtenSettings() {
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                 QStringLiteral("/zeto-tesseract-XXXXXX.config"));
    if (file->open() && file->write(kSettings) == qint64(sizeof kSettings - 1) && file->flush())
        return file;
    qCWarning(log::ocr()).noquote()
        << QStringLiteral("Could not write the Tesseract settings (%1); reading without them.")
               .arg(file->errorString());
    return nullptr;
}

QString rectText(const QRectF& r) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

QImage cropRows(const QImage& image, int lower, int upper) {
    const QRect rows(0, lower, image.width(), upper - lower);
    if (rows.isEmpty() || !image.rect().contains(rows))
        throw OCRError::requestFailed(
            QStringLiteral("could not crop rows %1..<%2").arg(lower).arg(upper));
    return image.copy(rows);
}

TesseractTextRecognizer::TesseractTextRecognizer(QString binaryPath, QString languages,
                                                 std::optional<QString> tessdataDir)
    : engineName_(QStringLiteral("Tesseract (heb+eng)")),
      binaryPath_(std::move(binaryPath)),
      languages_(std::move(languages)),
      tessdataDir_(std::move(tessdataDir)),
      runner_(runProcess),
      processorCount_([] { return QThread::idealThreadCount(); }),
      settings_(writtenSettings()) {}

std::optional<QString> TesseractTextRecognizer::settingsPath() const {
    if (!settings_)
        return std::nullopt;
    return settings_->fileName();
}

std::shared_ptr<TesseractTextRecognizer> TesseractTextRecognizer::makeIfAvailable() {
    return makeIfAvailable(TesseractInstallation::standard());
}

std::shared_ptr<TesseractTextRecognizer> TesseractTextRecognizer::makeIfAvailable(
    const TesseractInstallation& installation) {
    const std::optional<TesseractInstallation::Found> found = installation.find();
    if (!found)
        return nullptr;
    const QSet<QString> langs = installedTesseractLanguages(found->binaryPath, found->tessdataDir);
    if (!langs.contains(QStringLiteral("heb")) || !langs.contains(QStringLiteral("eng"))) {
        qCInfo(log::ocr()) << "Tesseract found but missing heb/eng data; using libtesseract.";
        return nullptr;
    }
    return std::make_shared<TesseractTextRecognizer>(found->binaryPath, QStringLiteral("heb+eng"),
                                                     found->tessdataDir);
}

RecognizedText TesseractTextRecognizer::recognize(const CaptureResult& capture) {
    std::lock_guard serial(queue_);
    return read(capture, false).text;
}

QStringList TesseractTextRecognizer::arguments() const {
    QStringList args{QStringLiteral("stdin"), QStringLiteral("stdout")};
    if (tessdataDir_)
        args << QStringLiteral("--tessdata-dir") << *tessdataDir_;
    args << QStringLiteral("-l") << languages_ << QStringLiteral("--psm") << QStringLiteral("3");
    if (settings_)
        args << settings_->fileName();
    args << QStringLiteral("tsv");
    return args;
}

QString TesseractTextRecognizer::runTesseract(const QImage& image, bool inParallel) const {
    QByteArray png;
    QBuffer buffer(&png);
    // Light compression: the bytes only cross a pipe.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", 90))
        throw OCRError::requestFailed(QStringLiteral("could not encode image"));
    // Processes side by side each keep to one thread, so they do not oversubscribe the cores.
    const QStringList environment =
        inParallel ? QStringList{QStringLiteral("OMP_THREAD_LIMIT=1")} : QStringList{};
    Subprocess::Result result;
    try {
        result = runner_(binaryPath_, arguments(), png, processTimeoutSeconds_, environment);
    } catch (const TimeoutError& timeout) {
        throw OCRError::requestFailed(QStringLiteral("tesseract: ") + timeout.description());
    }
    if (result.status != 0) {
        const std::optional<QString> error = utf8(result.standardError);
        throw OCRError::requestFailed(
            QStringLiteral("tesseract: ") +
            error.value_or(QStringLiteral("status ") + QString::number(result.status)));
    }
    const std::optional<QString> output = utf8(result.standardOutput);
    if (!output)
        throw OCRError::requestFailed(QStringLiteral("tesseract produced no parseable output"));
    return *output;
}

QStringList TesseractTextRecognizer::runTesseractInParallel(const QList<QImage>& images) const {
    struct Slot {
        std::optional<QString> tsv;
        std::exception_ptr error;
    };
    std::vector<Slot> results(images.size());
    std::mutex lock;
    std::vector<std::thread> workers;
    for (qsizetype i = 0; i < images.size(); ++i) {
        workers.emplace_back([&, i] {
            Slot slot;
            try {
                slot.tsv = runTesseract(images[i], true);
            } catch (...) {
                slot.error = std::current_exception();
            }
            std::lock_guard guard(lock);
            results[i] = std::move(slot);
        });
    }
    for (auto& w : workers) w.join();
    QStringList outputs;
    for (const Slot& slot : results) {
        if (slot.error)
            std::rethrow_exception(slot.error);
        if (!slot.tsv)
            throw OCRError::requestFailed(QStringLiteral("a parallel OCR run did not finish"));
        outputs << *slot.tsv;
    }
    return outputs;
}

std::optional<double> TesseractTextRecognizer::upscaleFactor(const QSize& image, double g) {
    if (std::isnan(g) || g >= smallGlyphThreshold)
        return std::nullopt;
    const double cap = maxUpscaledDimension / std::max(image.width(), image.height());
    if (cap < 1)
        return 1.0;
    if (g <= 1)
        return std::min(cap, maxUpscale);
    return std::min({targetGlyphHeight / g, maxUpscale, cap});
}

int TesseractTextRecognizer::stripCount(int processors) {
    return processors > 3 ? std::min(processors / 2, 6) : 2;
}

TesseractTextRecognizer::Read TesseractTextRecognizer::read(const CaptureResult& capture,
                                                            bool forceLegacy) {
    const QImage image = preprocessor_.upscale(capture.image, 1.0);
    TesseractOCRRun run;
    Page page;
    if (!forceLegacy && qint64(image.width()) * image.height() >= largeCaptureMinPixels) {
        page = readLargeCapture(capture, image, run);
    } else {
        page = readTwoPass(capture, image);
        run.path = forceLegacy ? TesseractOCRRun::Path::legacy : TesseractOCRRun::Path::small;
    }
    RecognizedText text = assembleRecognizedText(page.tsv, page.width, page.height, capture.rect);
    if (text.string.isEmpty())
        throw OCRError::noText();
    const auto empty = std::count_if(text.words.begin(), text.words.end(),
                                     [](const Word& w) { return !w.hasBox(); });
    qCInfo(log::ocr()).noquote() << QStringLiteral(
                                        "Tesseract: %1 chars, %2 words, %3 with empty bounds, "
                                        "capture=%4")
                                        .arg(text.string.size())
                                        .arg(text.words.size())
                                        .arg(empty)
                                        .arg(rectText(capture.rect));
    if (run.path != TesseractOCRRun::Path::small)
        qCInfo(log::ocr()).noquote() << QStringLiteral("Tesseract read: ") + run.summary();
    return {std::move(text), run};
}

TesseractTextRecognizer::Page TesseractTextRecognizer::readTwoPass(const CaptureResult& capture,
                                                                   const QImage& image) const {
    const QString first = runTesseract(image);
    const Page whole{first, double(image.width()), double(image.height())};
    const std::optional<double> g = medianConfidentGlyphHeight(first);
    if (!g)
        return whole;
    const std::optional<double> f = upscaleFactor(image.size(), *g);
    if (!f)
        return whole;
    const QImage up = preprocessor_.upscale(capture.image, *f);
    const QString second = runTesseract(up);
    qCDebug(log::ocr()).noquote()
        << QStringLiteral(u"Upscaled small text (glyph ≈%1px) by ").arg(long(*g)) +
               QString::asprintf("%.1f", *f) + QChar(0x00D7);
    return {second, double(up.width()), double(up.height())};
}

TesseractTextRecognizer::Page TesseractTextRecognizer::readLargeCapture(
    const CaptureResult& capture, const QImage& image, TesseractOCRRun& run) const {
    const Clock::time_point t0 = Clock::now();
    const int height = image.height();
    const int ruleLength = height > 287 ? height / 6 : 48;
    const std::optional<InkMap> ink = OCRImagePreprocessor::inkProfile(image, ruleLength);
    const double firstInkSeconds = secondsSince(t0);
    const std::optional<double> g = ink ? sampleGlyphHeight(image, *ink) : std::nullopt;
    if (!g) {
        qCInfo(log::ocr()) << "Sample bands found no confident words; reading with the "
                              "two-pass path.";
        run = TesseractOCRRun{};
        run.path = TesseractOCRRun::Path::sampleMissed;
        return readTwoPass(capture, image);
    }
    run.path = TesseractOCRRun::Path::sampledStrips;
    run.glyphHeight = g;
    run.sampleSeconds = secondsSince(t0);
    run.layoutSeconds = firstInkSeconds;

    const double f = upscaleFactor(image.size(), *g).value_or(1.0);
    QImage img = image;
    double scale = 1.0;
    bool upscaled = false;
    if (f > 1.01) {
        img = preprocessor_.upscale(capture.image, f);
        scale = f;
        upscaled = true;
    }
    run.scale = scale;
    const QString tsv = readStripsOrColumns(img, *g * scale, run, upscaled, *ink, ruleLength);
    return {tsv, double(img.width()), double(img.height())};
}

std::optional<double> TesseractTextRecognizer::sampleGlyphHeight(const QImage& image,
                                                                 const InkMap& ink) const {
    const QList<RowRange> bands =
        sampleBands(ink.height, ink.rowInk, sampleBandCount, sampleBandHeightFraction);
    if (bands.isEmpty())
        return std::nullopt;
    // A band across columns is read as one tile per column, side by side with the other
    // bands' tiles, within the processes a page of strips would get.
    const int tilesPerBand = std::max(1, stripCount(processorCount_()) / sampleBandCount);
    try {
        QList<QImage> crops;
        QList<int> origins;
        for (const RowRange& band : bands) {
            const QImage rows = cropRows(image, band.lower, band.upper);
            for (const QRect& tile : bandTiles(ink, band, tilesPerBand)) {
                crops << rows.copy(tile.translated(0, -band.lower));
                origins << band.lower;
            }
        }
        const QStringList tsvs = runTesseractInParallel(crops);
        QList<StripTSV> parts;
        for (qsizetype i = 0; i < crops.size(); ++i) parts.append({tsvs[i], origins[i]});
        return medianConfidentGlyphHeight(mergeStripTSV(parts));
    } catch (...) {
        qCCritical(log::ocr()).noquote() << QStringLiteral("Sampling the glyph height failed: ") +
                                                describe(std::current_exception());
        return std::nullopt;
    }
}

QString TesseractTextRecognizer::readStripsOrColumns(const QImage& img, double gs,
                                                     TesseractOCRRun& run, bool upscaled,
                                                     const InkMap& ink, int ruleLength) const {
    const Clock::time_point t0 = Clock::now();
    const int height = img.height();
    int r = int(std::ceil(6 * gs));
    r = height >= 288 ? std::max(r, height / 6) : std::max(r, 48);
    std::optional<InkMap> rebuilt;
    if (upscaled || r != ruleLength) {
        rebuilt = OCRImagePreprocessor::inkProfile(img, r);
        if (!rebuilt) {
            run.path = TesseractOCRRun::Path::sampledSingle;
            run.note = QStringLiteral("no ink map");
            const QString tsv = runTesseract(img);
            run.readSeconds = secondsSince(t0);
            return tsv;
        }
    }
    const InkMap& map = rebuilt ? *rebuilt : ink;
    const OCRColumnGutter gutter =
        OCRColumnGutter::gutterCoverage(map.width, map.height, map.rowInk, map.ink, rounded(gs));
    if (gutter.coverage >= 0.5) {
        run.layoutSeconds += secondsSince(t0);
        run.note =
            QStringLiteral("columns (gutter over %1% of the text)").arg(int(gutter.coverage * 100));
        if (std::optional<QString> tsv = readColumns(img, map, gutter, gs, run)) {
            run.readSeconds = secondsSince(t0);
            return *tsv;
        }
        run.path = TesseractOCRRun::Path::sampledSingle;
        const QString tsv = runTesseract(img);
        run.readSeconds = secondsSince(t0);
        return tsv;
    }
    const int minBlankRun = std::max(2, rounded(gs * 0.25));
    const QList<int> cuts = planStripCuts(map.height, map.rowInk, stripCount(processorCount_()),
                                          gutter.protectedRows, minBlankRun);
    run.layoutSeconds += secondsSince(t0);
    if (cuts.isEmpty()) {
        run.path = TesseractOCRRun::Path::sampledSingle;
        run.note = QStringLiteral("no blank row to cut at");
        const QString tsv = runTesseract(img);
        run.readSeconds = secondsSince(t0);
        return tsv;
    }
    const QList<RowRange> ranges = stripRanges(height, cuts);
    QStringList tsvs;
    try {
        QList<QImage> crops;
        for (const RowRange& range : ranges) crops << cropRows(img, range.lower, range.upper);
        tsvs = runTesseractInParallel(crops);
    } catch (...) {
        const QString tsv = rereadAfterStripFailure(img, run, std::current_exception());
        run.readSeconds = secondsSince(t0);
        return tsv;
    }
    run.strips = int(ranges.size());
    run.cuts = cuts;
    QList<StripTSV> parts;
    for (qsizetype i = 0; i < ranges.size(); ++i) parts.append({tsvs[i], ranges[i].lower});
    const QString merged = mergeStripTSV(parts);
    run.readSeconds = secondsSince(t0);
    return merged;
}

QString TesseractTextRecognizer::rereadAfterStripFailure(const QImage& img, TesseractOCRRun& run,
                                                         const std::exception_ptr& error) const {
    qCCritical(log::ocr()).noquote()
        << QStringLiteral("A strip failed (%1); re-reading the page in one pass.")
               .arg(describe(error));
    run.path = TesseractOCRRun::Path::stripsFailed;
    run.note = QStringLiteral("strip failed");
    return runTesseract(img);
}

std::optional<QString> TesseractTextRecognizer::readColumns(const QImage& img, const InkMap& map,
                                                            const OCRColumnGutter& gutter,
                                                            double gs, TesseractOCRRun& run) const {
    const std::optional<QList<ColumnRegion>> regions = planColumnRegions(map, gutter);
    if (!regions)
        return std::nullopt;
    struct Piece {
        int region;
        int column;
        QRect rect;
    };
    // Each column is cut further at its own blank rows, for as many strips in all as a page
    // without columns would get, shared by ink.
    qint64 totalInk = 0;
    for (int v : map.rowInk) totalInk += v;
    const int strips = stripCount(processorCount_());
    const int minBlankRun = std::max(2, rounded(gs * 0.25));
    QList<Piece> pieces;
    for (int ri = 0; ri < regions->size(); ++ri) {
        const ColumnRegion& region = (*regions)[ri];
        for (int ci = 0; ci < region.columns.size(); ++ci) {
            const QRect& column = region.columns[ci];
            const QList<int> rows = rowInkWithin(map, column);
            qint64 ink = 0;
            for (int v : rows) ink += v;
            const int share =
                totalInk > 0 ? std::max(1, int(std::lround(double(strips) * ink / totalInk))) : 1;
            for (const RowRange& strip :
                 stripRanges(column.height(),
                             planStripCuts(column.height(), rows, share, {}, minBlankRun))) {
                pieces.append({ri, ci,
                               QRect(column.x(), column.y() + strip.lower, column.width(),
                                     strip.upper - strip.lower)});
            }
        }
    }
    QStringList tsvs;
    try {
        QList<QImage> crops;
        for (const Piece& p : pieces) crops << img.copy(p.rect);
        tsvs = runTesseractInParallel(crops);
    } catch (...) {
        return rereadAfterStripFailure(img, run, std::current_exception());
    }
    // Columns follow the writing direction of what their region holds.
    QList<int> order;
    for (int ri = 0; ri < regions->size(); ++ri) {
        QList<int> inRegion;
        QString text;
        for (int i = 0; i < pieces.size(); ++i)
            if (pieces[i].region == ri) {
                inRegion << i;
                text += assembleRecognizedText(tsvs[i], 0, 0, {}).string;
            }
        if (textscript::detect(text) == TextScript::hebrew)
            std::stable_sort(inRegion.begin(), inRegion.end(),
                             [&](int a, int b) { return pieces[a].column > pieces[b].column; });
        order << inRegion;
    }
    QList<PieceTSV> parts;
    for (int i : order) parts.append({tsvs[i], pieces[i].rect.y(), pieces[i].rect.x()});
    run.strips = int(pieces.size());
    return mergePieceTSV(parts);
}

}  // namespace zeto
