#include "recognition/TesseractTextRecognizer.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <future>
#include <numeric>
#include <thread>

#include "platform/log/Log.h"
#include "platform/paths/AppPaths.h"
#include "reading/TextWords.h"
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
    auto file = std::make_unique<QTemporaryFile>(paths::temporaryFolder() +
                                                 QStringLiteral("zeto-tesseract-XXXXXX.config"));
    if (file->open() && file->write(kSettings) == qint64(sizeof kSettings - 1) && file->flush())
        return file;
    qCWarning(log::ocr()).noquote()
        << QStringLiteral("Could not write the Tesseract settings (%1); reading without them.")
               .arg(file->errorString());
    return nullptr;
}

// Paper kept around the ink of a sample tile.
constexpr int kSampleMargin = 8;
// A sample tile is read only as far as its first words reach, about this many of its line
// heights: the glyph height needs some dozens of words, and a line costs as much to read at the
// capture's small size as upscaled, so whole lines would make the sampling as slow as the page.
constexpr int kSampleLineHeights = 24;
// A page is cut into this many pieces for each read at once: an engine keeps the scratch of the
// largest piece it read, and a few pieces an engine also even out the engines' shares.
constexpr int kPiecesPerRead = 3;
// A blank run of rows at least this many glyphs tall ends a piece: no band of paper is read, and
// paragraphs are read apart. (Read after a paragraph in the other language, some of a line's
// words were taken in that language: Hebrew words of a window came back as "WON" and "IT".)
constexpr int kBlankBandGlyphs = 1;

// A line is cut between its words into pieces at least this many glyph heights wide.
constexpr int kMinLinePieceGlyphs = 16;

// A full screen's piece at least this many glyph heights wide is read in halves (LineHalves.h).
constexpr int kHalvesMinGlyphs = 48;
// A blank run at least this many glyph heights wide parts two words of a line: the gaps between
// the letters of a screen's fonts are narrower.
constexpr double kWordGapGlyphs = 0.3;
// The words on both sides of a half's cut are at least this many glyph heights wide.
constexpr double kHalfEdgeWordGlyphs = 1.5;

// A length of the capture in the pixels of the page upscaled by `scale`, as the upscale rounds.
int scaledLength(int length, double scale) {
    return scale > 1.01 ? int(std::lround(length * scale)) : length;
}

// The image on paper `pad` pixels wide on every side: text cut out close to a neighbour's reads
// as well as text with room around it.
QImage onPaper(const QImage& image, int pad) {
    QImage paper(image.width() + 2 * pad, image.height() + 2 * pad, image.format());
    paper.setDotsPerMeterX(image.dotsPerMeterX());
    paper.setDotsPerMeterY(image.dotsPerMeterY());
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(pad, pad, image);
    return paper;
}

// One rectangle of the capture read on its own, and where it stands in the page's reading.
struct PagePiece {
    QRect rect;
    int region = 0;
    int column = 0;
    QRect inked;  // the rect's ink, without its paper
};

struct PagePlan {
    QList<PagePiece> pieces;  // regions from the top, each column's strips from the top
    int regions = 0;
    QList<int> cuts;  // the strip cuts, when the page is one region of one column
};

// The page's regions and columns, each column cut at its own blank rows into strips of about
// equal ink, as many in all as the page gets, and at every blank band; each piece is only its
// ink and `margin` of paper.
PagePlan planPage(const InkMap& map, const OCRColumnGutter& gutter, int minGap, int strips,
                  int minBlankRun, int margin, int blankBand) {
    const QList<ColumnRegion> regions = planColumnRegions(map, gutter, minGap);
    qint64 totalInk = 0;
    for (int v : map.rowInk) totalInk += v;
    PagePlan plan;
    plan.regions = int(regions.size());
    for (int ri = 0; ri < regions.size(); ++ri) {
        const ColumnRegion& region = regions[ri];
        for (int ci = 0; ci < region.columns.size(); ++ci) {
            const QRect& column = region.columns[ci];
            const QList<int> rows = rowInkWithin(map, column);
            qint64 ink = 0;
            for (int v : rows) ink += v;
            const int share =
                totalInk > 0 ? std::max(1, int(std::lround(double(strips) * ink / totalInk))) : 1;
            QList<int> cuts = planStripCuts(column.height(), rows, share, {}, minBlankRun);
            cuts << blankRunCentres(rows, 0, int(rows.size()), blankBand);
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
            if (regions.size() == 1 && region.columns.size() == 1)
                for (int cut : cuts) plan.cuts << column.y() + cut;
            for (const RowRange& strip : stripRanges(column.height(), cuts)) {
                const QRect band(column.x(), column.y() + strip.lower, column.width(),
                                 strip.size());
                const QRect read = inkBounds(map, band, margin);
                if (!read.isEmpty())
                    plan.pieces.append({read, ri, ci, inkBounds(map, band, 0)});
            }
        }
    }
    return plan;
}

// Each image made and read by `read` on one of at most `threads` threads, handed out in `order`
// (their indices; none: first to last), the answers in the images' order; the failure of the
// lowest index wins.
template <class T>
QList<T> eachInParallel(const QList<std::function<QImage()>>& images, int threads,
                        const std::function<T(const QImage&)>& read, const QList<int>& order = {}) {
    struct Slot {
        std::optional<T> answer;
        std::exception_ptr error;
    };
    std::vector<Slot> results(images.size());
    std::mutex lock;
    std::atomic<qsizetype> next = 0;
    std::vector<std::thread> workers;
    const int count = std::min(int(images.size()), threads);
    for (int w = 0; w < count; ++w) {
        workers.emplace_back([&] {
            for (qsizetype n = next++; n < images.size(); n = next++) {
                const qsizetype i = order.isEmpty() ? n : order[n];
                Slot slot;
                try {
                    slot.answer = read(images[i]());
                } catch (...) {
                    slot.error = std::current_exception();
                }
                std::lock_guard guard(lock);
                results[i] = std::move(slot);
            }
        });
    }
    for (auto& w : workers) w.join();
    QList<T> answers;
    for (Slot& slot : results) {
        if (slot.error)
            std::rethrow_exception(slot.error);
        if (!slot.answer)
            throw OCRError::requestFailed(QStringLiteral("a parallel OCR run did not finish"));
        answers << std::move(*slot.answer);
    }
    return answers;
}

// The rectangles' indices, the one with the most ink first: read in this order, the reads that
// take longest start first and the last to start are short, so no engine is left reading one
// large piece while the others have finished.
QList<int> mostInkFirst(const InkMap& map, const QList<QRect>& rects) {
    QList<qint64> ink;
    for (const QRect& rect : rects) {
        const QList<int> rows = rowInkWithin(map, rect);
        ink << std::accumulate(rows.begin(), rows.end(), qint64(0));
    }
    QList<int> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ink[a] > ink[b]; });
    return order;
}

// The median height of the words; none without words.
std::optional<double> medianWordHeight(const QList<QRect>& words) {
    QList<double> heights;
    for (const QRect& w : words)
        if (!w.isEmpty())
            heights.append(w.height());
    if (heights.isEmpty())
        return std::nullopt;
    std::sort(heights.begin(), heights.end());
    return heights[heights.size() / 2];
}

QString rectText(const QRectF& r) {
    return QStringLiteral("(%1, %2, %3, %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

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
    const TesseractLanguages langs = listTesseractLanguages(found->binaryPath, found->tessdataDir);
    if (!langs.codes.contains(QStringLiteral("heb")) ||
        !langs.codes.contains(QStringLiteral("eng"))) {
        qCInfo(log::ocr()) << "Tesseract found but missing heb/eng data; using libtesseract.";
        return nullptr;
    }
    auto recognizer = std::make_shared<TesseractTextRecognizer>(
        found->binaryPath, QStringLiteral("heb+eng"), found->tessdataDir);
    // The engines read the data the program would read.
    recognizer->setEngines(makeTesseractEngines(recognizer->engineSetup(langs.dataFolder)));
    recognizer->setHebrewWordEngines(
        makeTesseractEngines(recognizer->hebrewWordSetup(langs.dataFolder)));
    recognizer->setLatinFirstEngines(
        makeTesseractEngines(recognizer->latinFirstSetup(langs.dataFolder)));
    return recognizer;
}

TesseractEngines::Setup TesseractTextRecognizer::engineSetup(
    std::optional<QString> dataFolder) const {
    TesseractEngines::Setup setup;
    setup.dataFolder = std::move(dataFolder);
    setup.languages = languages_;
    if (settings_)
        setup.settingsFiles = {settings_->fileName()};
    setup.pageSegmentationMode = 3;
    setup.maxEngines = parallelReads();
    return setup;
}

void TesseractTextRecognizer::setEngines(std::shared_ptr<TesseractEngines> engines) {
    engines_ = std::move(engines);
    enginesUnavailable_ = false;
}

TesseractEngines::Setup TesseractTextRecognizer::hebrewWordSetup(
    std::optional<QString> dataFolder) const {
    TesseractEngines::Setup setup;
    setup.dataFolder = std::move(dataFolder);
    setup.languages = QStringLiteral("heb");
    setup.pageSegmentationMode = 7;
    return setup;
}

void TesseractTextRecognizer::setHebrewWordEngines(std::shared_ptr<TesseractEngines> engines) {
    hebrewWordEngines_ = std::move(engines);
}

TesseractEngines::Setup TesseractTextRecognizer::latinFirstSetup(
    std::optional<QString> dataFolder) const {
    TesseractEngines::Setup setup = engineSetup(std::move(dataFolder));
    QStringList languages = languages_.split(QLatin1Char('+'));
    languages.removeAll(QStringLiteral("eng"));
    languages.prepend(QStringLiteral("eng"));
    setup.languages = languages.join(QLatin1Char('+'));
    setup.maxEngines = std::min(smallCapturePieces, parallelReads());
    return setup;
}

void TesseractTextRecognizer::setLatinFirstEngines(std::shared_ptr<TesseractEngines> engines) {
    latinFirstEngines_ = std::move(engines);
    latinFirstUnavailable_ = false;
}

int TesseractTextRecognizer::loadedEngines() const {
    return (engines_ ? engines_->loadedEngines() : 0) +
           (hebrewWordEngines_ ? hebrewWordEngines_->loadedEngines() : 0) +
           (latinFirstEngines_ ? latinFirstEngines_->loadedEngines() : 0);
}

int TesseractTextRecognizer::enginesToPrepare() const {
    if (!usableEngines())
        return 0;
    return std::min(smallCapturePieces, parallelReads()) * (usableLatinFirstEngines() ? 2 : 1);
}

std::shared_ptr<TesseractEngines> TesseractTextRecognizer::usableEngines() const {
    return enginesUnavailable_ ? nullptr : engines_;
}

std::shared_ptr<TesseractEngines> TesseractTextRecognizer::usableLatinFirstEngines() const {
    return latinFirstUnavailable_ || !usableEngines() ? nullptr : latinFirstEngines_;
}

void TesseractTextRecognizer::prepare() {
    const int pieces = std::min(smallCapturePieces, parallelReads());
    if (const std::shared_ptr<TesseractEngines> engines = usableEngines())
        engines->prepare(pieces);
    // The region is not known yet: engines for either script load while it is chosen.
    if (const std::shared_ptr<TesseractEngines> latin = usableLatinFirstEngines())
        latin->prepare(pieces);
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
    if (const std::shared_ptr<TesseractEngines> engines = usableEngines()) {
        try {
            return engines->readTSV(image);
        } catch (const TesseractEnginesUnavailable& e) {
            if (!enginesUnavailable_.exchange(true))
                qCWarning(log::ocr()).noquote()
                    << QStringLiteral(
                           "Tesseract engines unavailable (%1); running the program "
                           "for every image.")
                           .arg(QString::fromStdString(e.what()));
        } catch (const TesseractEngineError& e) {
            throw OCRError::requestFailed(QStringLiteral("tesseract: ") +
                                          QString::fromStdString(e.what()));
        }
    }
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

QStringList TesseractTextRecognizer::runTesseractInParallel(
    const QList<std::function<QImage()>>& images, const QList<int>& order) const {
    return eachInParallel<QString>(
        images, parallelReads(), [this](const QImage& image) { return runTesseract(image, true); },
        order);
}

QStringList TesseractTextRecognizer::runTesseractInParallel(const QList<QImage>& images) const {
    QList<std::function<QImage()>> made;
    for (const QImage& image : images) made << [image] { return image; };
    return runTesseractInParallel(made);
}

int TesseractTextRecognizer::parallelReads() const {
    return stripCount(processorCount_());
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
    if (processors <= 4)
        return 2;
    return processors <= 7 ? 3 : 4;
}

namespace {

// The blank run, in pixels, that parts a capture smaller than a large one into columns: wider
// than the space between words of a screen's text.
constexpr int kSmallCaptureGutter = 24;

// Rules at least this long are frame sides and borders, not ink.
int ruleLengthFor(int height) {
    return height > 287 ? height / 6 : 48;
}

// One piece of a small capture read side by side with the others, and the line (the strip
// between blank rows) it was cut from, as it would be read whole.
struct SmallPiece {
    QRect read;
    int line = 0;
    QRect lineRead, lineInked;
};

// The capture cut at blank rows into strips of about equal ink, as many as `reads`; while
// fewer, the line with the most ink for each piece is cut once more at a gap between its words,
// so that a region of a line or two still keeps every engine busy, but never into pieces
// narrower than `minWidth`: a few words read apart lose the line they stand in. Each piece is
// its ink and `margin` of paper, and ends at the centre of a gap it was cut at.
QList<SmallPiece> planSmallCapture(const InkMap& ink, int reads, int minBlankRun, int margin,
                                   int minWidth) {
    struct Strip {
        QRect band, read, inked;
        qint64 ink = 0;
        bool oneLine = false;
        int shares = 1;
    };
    QList<Strip> strips;
    for (const RowRange& r :
         stripRanges(ink.height, planStripCuts(ink.height, ink.rowInk, reads, {}, minBlankRun))) {
        const QRect band(0, r.lower, ink.width, r.size());
        const QRect read = inkBounds(ink, band, margin);
        if (read.isEmpty())
            continue;
        const QRect inked = inkBounds(ink, band, 0);
        const QList<int> rows = rowInkWithin(ink, inked);
        const qint64 sum = std::accumulate(rows.begin(), rows.end(), qint64(0));
        strips.append({band, read, inked, sum,
                       blankRunCentres(rows, 0, int(rows.size()), minBlankRun).isEmpty()});
    }
    for (qsizetype pieces = strips.size(); pieces < reads; ++pieces) {
        Strip* most = nullptr;
        for (Strip& strip : strips)
            if (strip.oneLine && strip.inked.width() >= (strip.shares + 1) * minWidth &&
                (!most || strip.ink * most->shares > most->ink * strip.shares))
                most = &strip;
        if (!most)
            break;
        ++most->shares;
    }
    QList<SmallPiece> pieces;
    for (int i = 0; i < strips.size(); ++i) {
        const Strip& strip = strips[i];
        const QList<QRect> tiles = strip.shares > 1
                                       ? tilesAtGaps(ink, strip.inked, strip.shares, minBlankRun)
                                       : QList<QRect>{strip.inked};
        if (tiles.size() < 2) {
            pieces.append({strip.read, i, strip.read, strip.inked});
            continue;
        }
        for (qsizetype t = 0; t < tiles.size(); ++t) {
            const int left = t == 0 ? strip.read.left() : tiles[t].left();
            const int right = t + 1 == tiles.size() ? strip.read.right() : tiles[t].right();
            const QRect column(left, strip.band.y(), right - left + 1, strip.band.height());
            pieces.append({inkBounds(ink, column, margin), i, strip.read, strip.inked});
        }
    }
    return pieces;
}

// The words at a line's ends that tell its script: about this many line heights of each end.
constexpr int kLineEndHeights = 4;

// The part of `line` from its left end (or its right) `width` columns in, on to the next blank
// run of `minGap` columns, so that its last word is whole, but never more than twice `width`: a
// word cut short is in no dictionary, and every language is tried on it.
QRect lineEnd(const InkMap& ink, const QRect& line, int width, int minGap, bool right) {
    const auto blank = [&](int x) {
        for (int y = line.top(); y <= line.bottom(); ++y)
            if (ink.ink[std::size_t(y) * ink.width + x])
                return false;
        return true;
    };
    const int most = std::min(2 * width, line.width());
    int reach = std::min(width, line.width());
    for (int run = 0; reach < most && run < minGap; ++reach)
        run = blank(right ? line.right() - reach : line.left() + reach) ? run + 1 : 0;
    return right ? QRect(line.right() - reach + 1, line.top(), reach, line.height())
                 : QRect(line.left(), line.top(), reach, line.height());
}

// The words at both ends of the capture's first line, each on paper (the whole line when it is
// short): a line read whole costs as much at the capture's size as upscaled; a few words of it, a
// small part of that.
QList<QImage> firstLineEnds(const InkMap& ink, const QImage& image) {
    for (const RowRange& r :
         stripRanges(ink.height, blankRunCentres(ink.rowInk, 0, ink.height, 2))) {
        const QRect band(0, r.lower, ink.width, r.size());
        const QRect line = inkBounds(ink, band, 0);
        if (line.isEmpty())
            continue;
        const int h = line.height();
        const int width = kLineEndHeights * h;
        const int gap = std::max(2, h / 5);  // wider than a letter's, narrower than a word's
        const QList<QRect> ends = line.width() <= 2 * width + h
                                      ? QList<QRect>{line}
                                      : QList<QRect>{lineEnd(ink, line, width, gap, false),
                                                     lineEnd(ink, line, width, gap, true)};
        const int room = std::max(2, h / 4);
        QList<QImage> images;
        for (const QRect& end : ends) {
            images << onPaper(image.copy(end.adjusted(-1, -room, 1, room).intersected(band)),
                              kSampleMargin);
        }
        return images;
    }
    return {};
}

// A capture with lines that a gutter parts (windows side by side, a page's columns): one pass
// would join them across it.
bool partedByGutters(const QImage& image) {
    const std::optional<InkMap> ink =
        OCRImagePreprocessor::inkProfile(image, ruleLengthFor(image.height()));
    return ink && !OCRColumnGutter::gutterCoverage(ink->width, ink->height, ink->rowInk, ink->ink,
                                                   kSmallCaptureGutter)
                       .protectedRows.isEmpty();
}

}  // namespace

TesseractTextRecognizer::Read TesseractTextRecognizer::read(const CaptureResult& capture,
                                                            bool forceLegacy) {
    const QImage image = preprocessor_.upscale(capture.image, 1.0);
    TesseractOCRRun run;
    Page page;
    const bool large =
        !forceLegacy &&
        (qint64(image.width()) * image.height() >= largeCaptureMinPixels || partedByGutters(image));
    if (large) {
        page = readLargeCapture(capture, image, run);
    } else {
        std::optional<Page> once = forceLegacy ? std::nullopt : readOnePass(capture, image);
        page = once ? std::move(*once) : readTwoPass(capture, image);
        run.path = forceLegacy ? TesseractOCRRun::Path::legacy : TesseractOCRRun::Path::small;
    }
    page.tsv = rereadHebrewWords(capture, page.tsv, page.width);
    // Kept warm, the word engine would be one engine more at the next screen's peak.
    if (large && hebrewWordEngines_)
        hebrewWordEngines_->release();
    RecognizedText text = assembleRecognizedText(page.tsv, page.width, page.height, capture.rect);
    if (text.string.isEmpty())
        throw OCRError::noText();
    const auto empty = std::count_if(text.words.begin(), text.words.end(),
                                     [](const Word& w) { return !w.hasBox(); });
    qCInfo(log::ocr()).noquote() << QStringLiteral(
                                        "Tesseract: %1 chars, %2 words, %3 with empty bounds, "
                                        "capture=%4")
                                        .arg(textwords::characterCount(text.string))
                                        .arg(text.words.size())
                                        .arg(empty)
                                        .arg(rectText(capture.rect));
    if (run.path != TesseractOCRRun::Path::small)
        qCInfo(log::ocr()).noquote() << QStringLiteral("Tesseract read: ") + run.summary();
    return {std::move(text), run};
}

namespace {

bool hasLatinLetterOrDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || (c.isLetter() && c.unicode() < 0x0590);
    });
}

// Hebrew letters and the marks around them, with no Latin letter or digit.
bool isHebrewWord(const QString& text) {
    return hasHebrewLetter(text) && !hasLatinLetterOrDigit(text);
}

struct TSVWord {
    int row = 0;  // in the output's rows
    QString line;
    QRect box;
    double confidence = 0;
    QString text;
};

constexpr int kTSVFields = 12;

QList<TSVWord> wordsOf(const QStringList& rows) {
    QList<TSVWord> words;
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList f = rows[i].split(QLatin1Char('\t'));
        if (f.size() < kTSVFields || f[0] != QLatin1String("5"))
            continue;
        bool ok = false;
        const double confidence = f[10].toDouble(&ok);
        const QString text = stripBidiControls(f[11]).trimmed();
        if (!ok || confidence < 0 || text.isEmpty())
            continue;
        words.append({i, f[2] + QLatin1Char('.') + f[3] + QLatin1Char('.') + f[4],
                      QRect(f[6].toInt(), f[7].toInt(), f[8].toInt(), f[9].toInt()), confidence,
                      text});
    }
    return words;
}

// A Hebrew word that the two languages together took for digits or Latin letters comes back
// less sure than this, and read with Hebrew alone about as sure as that reading or surer; an
// English name or a number read with Hebrew alone comes back as other digits, as marks, or
// Hebrew letters less sure than these.
constexpr double kSureOtherScript = 95.0;
constexpr double kSureHebrew = 85.0;
constexpr double kHebrewMargin = 1.0;

}  // namespace

QString TesseractTextRecognizer::rereadHebrewWords(const CaptureResult& capture, const QString& tsv,
                                                   double pageWidth) const {
    QStringList rows = tsv.split(QLatin1Char('\n'));
    const QList<TSVWord> words = wordsOf(rows);
    QSet<QString> hebrewLines;
    for (const TSVWord& w : words)
        if (hasHebrewLetter(w.text))
            hebrewLines.insert(w.line);
    const double scale = capture.image.width() > 0 ? pageWidth / capture.image.width() : 1.0;
    QHash<int, QStringList> replaced;
    for (const TSVWord& w : words) {
        if (!hebrewLines.contains(w.line) || hasHebrewLetter(w.text) ||
            w.confidence >= kSureOtherScript || w.box.isEmpty())
            continue;
        // The word's box in the capture, with a little paper, read as the page was.
        const int h = std::max(1, int(std::lround(w.box.height() / scale)));
        const QRect inCapture =
            QRect(int(std::floor(w.box.x() / scale)), int(std::floor(w.box.y() / scale)),
                  int(std::ceil(w.box.width() / scale)) + 1, h + 1)
                .adjusted(-1, -h / 3, 1, h / 3)
                .intersected(capture.image.rect());
        if (inCapture.isEmpty())
            continue;
        const QImage crop = capture.image.copy(inCapture);
        const int pad = std::max(8, w.box.height() / 2);
        const QPoint origin =
            QPoint(scaledLength(inCapture.x(), scale), scaledLength(inCapture.y(), scale)) -
            QPoint(pad, pad);
        QString reread;
        try {
            reread = runHebrewWord(onPaper(
                scale > 1.01
                    ? preprocessor_.upscale(crop, scale, OCRImagePreprocessor::Threads::caller)
                    : crop,
                pad));
        } catch (...) {
            qCWarning(log::ocr()).noquote()
                << QStringLiteral("Re-reading a word in Hebrew failed: ") +
                       describe(std::current_exception());
            continue;
        }
        const QStringList readRows = reread.split(QLatin1Char('\n'));
        const QList<TSVWord> hebrew = wordsOf(readRows);
        if (hebrew.isEmpty() || !std::all_of(hebrew.begin(), hebrew.end(), [&](const TSVWord& r) {
                return isHebrewWord(r.text) && r.confidence >= kSureHebrew &&
                       r.confidence >= w.confidence - kHebrewMargin;
            }))
            continue;
        // The word's row as it was, with the Hebrew reading's text and boxes on the page.
        const QStringList f = rows[w.row].split(QLatin1Char('\t'));
        QStringList instead;
        for (const TSVWord& r : hebrew) {
            QStringList g = f;
            const QRect box = r.box.translated(origin);
            g[6] = QString::number(box.x());
            g[7] = QString::number(box.y());
            g[8] = QString::number(box.width());
            g[9] = QString::number(box.height());
            g[10] = QString::number(r.confidence);
            g[11] = r.text;
            instead << g.join(QLatin1Char('\t'));
        }
        qCDebug(log::ocr()).noquote()
            << QStringLiteral("Read \"%1\" again in Hebrew: \"%2\"")
                   .arg(w.text, std::accumulate(hebrew.begin(), hebrew.end(), QString(),
                                                [](const QString& a, const TSVWord& r) {
                                                    return a.isEmpty() ? r.text : a + u' ' + r.text;
                                                }));
        replaced.insert(w.row, instead);
    }
    if (replaced.isEmpty())
        return tsv;
    QStringList out;
    for (int i = 0; i < rows.size(); ++i) out << replaced.value(i, {rows[i]});
    return out.join(QLatin1Char('\n'));
}

QString TesseractTextRecognizer::runHebrewWord(const QImage& image) const {
    if (hebrewWordEngines_) {
        try {
            return hebrewWordEngines_->readTSV(image);
        } catch (const TesseractEnginesUnavailable&) {
        } catch (const TesseractEngineError& e) {
            throw OCRError::requestFailed(QStringLiteral("tesseract: ") +
                                          QString::fromStdString(e.what()));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", 90))
        throw OCRError::requestFailed(QStringLiteral("could not encode image"));
    QStringList args{QStringLiteral("stdin"), QStringLiteral("stdout")};
    if (tessdataDir_)
        args << QStringLiteral("--tessdata-dir") << *tessdataDir_;
    args << QStringLiteral("-l") << QStringLiteral("heb") << QStringLiteral("--psm")
         << QStringLiteral("7") << QStringLiteral("tsv");
    const Subprocess::Result result = runner_(binaryPath_, args, png, processTimeoutSeconds_, {});
    const std::optional<QString> output = utf8(result.standardOutput);
    if (result.status != 0 || !output)
        throw OCRError::requestFailed(QStringLiteral("tesseract could not read a word in Hebrew"));
    return *output;
}

namespace {

// Whether a read holds a word in Latin letters and no Hebrew letter.
bool readsAsLatin(const QString& tsv) {
    const QList<TSVWord> words = wordsOf(tsv.split(QLatin1Char('\n')));
    return std::any_of(words.begin(), words.end(),
                       [](const TSVWord& w) { return hasLatinLetter(w.text); }) &&
           std::none_of(words.begin(), words.end(),
                        [](const TSVWord& w) { return hasHebrewLetter(w.text); });
}

// Images read side by side, each on a thread of its own: whether every one reads as Latin is
// known when all are read, or as soon as one does not. Destroyed, it waits for its reads.
class AllReadAsLatin {
public:
    AllReadAsLatin(std::shared_ptr<TesseractEngines> engines, const QList<QImage>& images)
        : pending_(int(images.size())) {
        for (const QImage& image : images)
            reads_.push_back(std::async(std::launch::async, [this, engines, image] {
                bool latin = false;
                try {
                    latin = readsAsLatin(engines->readTSV(image));
                } catch (const std::exception&) {
                    // The capture is read as it would have been; that read answers for it.
                }
                std::lock_guard lock(mutex_);
                --pending_;
                all_ = all_ && latin;
                done_.notify_all();
            }));
    }

    bool operator()() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0 || !all_; });
        return all_ && !reads_.empty();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    int pending_;
    bool all_ = true;
    std::vector<std::future<void>> reads_;  // last: destroyed first, while the rest still is
};

}  // namespace

std::optional<QString> TesseractTextRecognizer::readLatinFirst(const QImage& image) const {
    const std::shared_ptr<TesseractEngines> latin = usableLatinFirstEngines();
    if (!latin)
        return std::nullopt;
    QString tsv;
    try {
        tsv = latin->readTSV(image);
    } catch (const TesseractEnginesUnavailable& e) {
        if (!latinFirstUnavailable_.exchange(true))
            qCWarning(log::ocr()).noquote()
                << QStringLiteral("Tesseract engines with English first unavailable (%1).")
                       .arg(QString::fromStdString(e.what()));
        return std::nullopt;
    } catch (const TesseractEngineError&) {
        // The usual engines read it, and answer for it.
        return std::nullopt;
    }
    const QList<TSVWord> words = wordsOf(tsv.split(QLatin1Char('\n')));
    if (std::any_of(words.begin(), words.end(),
                    [](const TSVWord& w) { return hasHebrewLetter(w.text); }))
        return std::nullopt;
    return tsv;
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

std::optional<TesseractTextRecognizer::Page> TesseractTextRecognizer::readOnePass(
    const CaptureResult& capture, const QImage& image) const {
    const std::shared_ptr<TesseractEngines> engines = usableEngines();
    if (!engines)
        return std::nullopt;
    const std::optional<InkMap> ink =
        OCRImagePreprocessor::inkProfile(image, ruleLengthFor(image.height()));
    // While one engine analyses the layout, the others read the words at the ends of the first
    // line: a capture in Latin letters is then read with English tried first, at about half the
    // cost. Read with Hebrew first, a Hebrew end costs one model.
    std::optional<AllReadAsLatin> latinEnds;
    if (ink && usableLatinFirstEngines())
        latinEnds.emplace(engines, firstLineEnds(*ink, image));
    QList<QRect> words;
    try {
        words = engines->layoutWords(image);
    } catch (const TesseractEnginesUnavailable&) {
        return std::nullopt;
    } catch (const TesseractEngineError& e) {
        throw OCRError::requestFailed(QStringLiteral("tesseract: ") +
                                      QString::fromStdString(e.what()));
    }
    const std::optional<double> g = medianWordHeight(words);
    if (!g)
        return std::nullopt;
    const double f = upscaleFactor(image.size(), *g).value_or(1.0);
    const double scale = f > 1.01 ? f : 1.0;
    const Page page{QString(), double(scaledLength(image.width(), scale)),
                    double(scaledLength(image.height(), scale))};
    const bool latin = latinEnds && (*latinEnds)();
    const auto whole = [&] {
        const QImage up = scale > 1.01 ? preprocessor_.upscale(capture.image, scale) : image;
        if (latin)
            if (std::optional<QString> tsv = readLatinFirst(up))
                return *tsv;
        return runTesseract(up);
    };
    if (scale > 1.01)
        qCDebug(log::ocr()).noquote()
            << QStringLiteral(u"Upscaled small text (layout glyph ≈%1px) by ").arg(long(*g)) +
                   QString::asprintf("%.1f", scale) + QChar(0x00D7);
    // Lines apart read side by side; the lines of a paragraph cut apart stay its lines.
    if (!ink)
        return Page{whole(), page.width, page.height};
    const int reads = std::min(smallCapturePieces, parallelReads());
    const int minBlankRun = std::max(2, rounded(*g * 0.25));
    const int margin = std::max(3, rounded(*g));
    const QList<SmallPiece> pieces =
        planSmallCapture(*ink, reads, minBlankRun, margin, rounded(*g * kMinLinePieceGlyphs));
    if (pieces.size() < 2)
        return Page{whole(), page.width, page.height};
    const int pad = scaledLength(margin, scale);
    const auto readAll = [&](const QList<QRect>& rects) {
        try {
            return std::optional<QStringList>(
                runTesseractInParallel(pieceImages(capture, image, rects, scale, pad)));
        } catch (...) {
            qCCritical(log::ocr()).noquote()
                << QStringLiteral("A piece failed (%1); re-reading the capture in one pass.")
                       .arg(describe(std::current_exception()));
            return std::optional<QStringList>();
        }
    };
    QList<QRect> rects;
    for (const SmallPiece& piece : pieces) rects << piece.read;
    std::optional<QStringList> tsvs;
    int latinRead = 0;
    if (latin) {
        // A piece read with a Hebrew letter is read again as it would have been.
        const QList<std::optional<QString>> first = eachInParallel<std::optional<QString>>(
            pieceImages(capture, image, rects, scale, pad), parallelReads(),
            [this](const QImage& piece) { return readLatinFirst(piece); });
        QList<QRect> others;
        for (int i = 0; i < rects.size(); ++i)
            if (!first[i])
                others << rects[i];
        if (const std::optional<QStringList> read =
                others.isEmpty() ? std::optional<QStringList>(QStringList()) : readAll(others)) {
            tsvs.emplace();
            for (qsizetype i = 0, k = 0; i < rects.size(); ++i)
                *tsvs << (first[i] ? *first[i] : read->at(k++));
            latinRead = int(rects.size() - others.size());
        }
    } else {
        tsvs = readAll(rects);
    }
    if (!tsvs)
        return Page{whole(), page.width, page.height};
    // The words of a line cut at its word gaps come back in the line's order: left to right in
    // English, right to left in Hebrew. A line whose pieces hold both scripts, or a piece read
    // as more than one line, is read again whole: the order of its runs needs the whole line.
    struct LineRead {
        QRect read, inked;
        QList<int> pieces;  // in reading order
    };
    QList<LineRead> lines;
    for (int i = 0; i < pieces.size(); ++i) {
        if (lines.isEmpty() || pieces[i].line != pieces[i - 1].line)
            lines.append({pieces[i].lineRead, pieces[i].lineInked, {}});
        lines.last().pieces << i;
    }
    QList<int> again;
    for (int l = 0; l < lines.size(); ++l) {
        LineRead& line = lines[l];
        if (line.pieces.size() < 2)
            continue;
        bool hebrew = false, other = false, oneLine = true;
        for (int i : line.pieces) {
            QSet<QString> keys;
            for (const TSVWord& w : wordsOf(tsvs->at(i).split(QLatin1Char('\n')))) {
                keys.insert(w.line);
                hebrew = hebrew || hasHebrewLetter(w.text);
                other = other || hasLatinLetterOrDigit(w.text);
            }
            oneLine = oneLine && keys.size() <= 1;
        }
        if (!oneLine || (hebrew && other))
            again << l;
        else if (hebrew)
            std::reverse(line.pieces.begin(), line.pieces.end());
    }
    QStringList rereads;
    if (!again.isEmpty()) {
        QList<QRect> wholeLines;
        for (int l : again) wholeLines << lines[l].read;
        qCDebug(log::ocr()) << "Reading" << again.size() << "lines again whole";
        const std::optional<QStringList> read = readAll(wholeLines);
        if (!read)
            return Page{whole(), page.width, page.height};
        rereads = *read;
    }
    qCDebug(log::ocr()).noquote()
        << QStringLiteral("Read in %1 pieces side by side%2")
               .arg(pieces.size())
               .arg(latinRead ? QStringLiteral(", %1 with English first").arg(latinRead)
                              : QString());
    const auto at = [&](const QRect& rect) {
        return std::pair{scaledLength(rect.y(), scale) - pad, scaledLength(rect.x(), scale) - pad};
    };
    QList<PieceTSV> parts;
    for (int l = 0; l < lines.size(); ++l) {
        const bool goesOn = l > 0 && lines[l].inked.top() - lines[l - 1].inked.bottom() - 1 <
                                         std::max(rounded(*g) * kBlankBandGlyphs, 2);
        if (const qsizetype k = again.indexOf(l); k >= 0) {
            const auto [row, column] = at(lines[l].read);
            parts.append({rereads[k], row, column, goesOn});
            continue;
        }
        // A piece of a cut line without words neither goes on from the line above nor starts
        // the line.
        const bool cut = lines[l].pieces.size() > 1;
        bool first = true;
        for (int i : lines[l].pieces) {
            if (cut && wordsOf(tsvs->at(i).split(QLatin1Char('\n'))).isEmpty())
                continue;
            const auto [row, column] = at(pieces[i].read);
            parts.append({tsvs->at(i), row, column, first && goesOn, !first});
            first = false;
        }
    }
    return Page{mergePieceTSV(parts), page.width, page.height};
}

QList<std::function<QImage()>> TesseractTextRecognizer::pieceImages(
    const CaptureResult& capture, const QImage& image, const QList<QRect>& rects, double scale,
    int pad, const QList<QList<PaperPart>>& paper) const {
    QList<std::function<QImage()>> crops;
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QRect rect = rects[i];
        const QList<PaperPart> parts = paper.value(i);
        crops << [this, &capture, &image, rect, scale, pad, parts] {
            QImage piece = scale > 1.01
                               ? preprocessor_.upscale(capture.image.copy(rect), scale,
                                                       OCRImagePreprocessor::Threads::caller)
                               : image.copy(rect);
            if (!parts.isEmpty()) {
                const double sx = double(piece.width()) / rect.width();
                const double sy = double(piece.height()) / rect.height();
                const auto at = [&](const QPoint& p) {
                    return QPoint(std::clamp(int((p.x() - rect.x()) * sx), 0, piece.width() - 1),
                                  std::clamp(int((p.y() - rect.y()) * sy), 0, piece.height() - 1));
                };
                QList<QColor> colours;
                for (const PaperPart& part : parts) colours << piece.pixelColor(at(part.paper));
                QPainter painter(&piece);
                for (qsizetype k = 0; k < parts.size(); ++k) {
                    const QRect& r = parts[k].rect;
                    const QPoint from(int(std::floor((r.x() - rect.x()) * sx)),
                                      int(std::floor((r.y() - rect.y()) * sy)));
                    const QPoint to(int(std::ceil((r.right() + 1 - rect.x()) * sx)),
                                    int(std::ceil((r.bottom() + 1 - rect.y()) * sy)));
                    painter.fillRect(QRect(from, to - QPoint(1, 1)), colours[k]);
                }
            }
            return onPaper(piece, pad);
        };
    }
    return crops;
}

TesseractTextRecognizer::Page TesseractTextRecognizer::readLargeCapture(
    const CaptureResult& capture, const QImage& image, TesseractOCRRun& run) const {
    const Clock::time_point t0 = Clock::now();
    // Every engine the pieces will need loads while the page is measured, and ends once the page
    // is read: warm, it would keep the scratch of the screen's widest lines into the next read.
    const std::shared_ptr<TesseractEngines> engines = usableEngines();
    if (engines)
        engines->prepare(parallelReads());
    const auto released = qScopeGuard([&engines] {
        if (engines)
            engines->release();
    });
    const int ruleLength = ruleLengthFor(image.height());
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
    const double scale = f > 1.01 ? f : 1.0;
    run.scale = scale;
    const QString tsv = readStripsOrColumns(capture, image, *g, scale, run, *ink, ruleLength);
    return {tsv, double(scaledLength(image.width(), scale)),
            double(scaledLength(image.height(), scale))};
}

std::optional<double> TesseractTextRecognizer::sampleGlyphHeight(const QImage& image,
                                                                 const InkMap& ink) const {
    const QList<RowRange> bands =
        sampleBands(ink.height, ink.rowInk, sampleBandCount, sampleBandHeightFraction);
    if (bands.isEmpty())
        return std::nullopt;
    // Only heights are wanted here, so a band is cut into tiles read side by side, as many in all
    // as reads run at once; of a tile only the first words of its first line are read, on paper.
    const int tilesPerBand = std::max(1, parallelReads() / int(bands.size()));
    try {
        QList<std::function<QImage()>> crops;
        QList<QPoint> origins;
        for (const RowRange& band : bands) {
            // Across columns at the gutters, then each tile at the blank rows between its lines.
            const QList<QRect> tiles = bandTiles(ink, band, tilesPerBand, 1.0);
            const int rowsPerTile = std::max(1, tilesPerBand / int(tiles.size()));
            for (const QRect& tile : tiles) {
                const QList<int> rows = rowInkWithin(ink, tile);
                for (const RowRange& strip : stripRanges(
                         tile.height(), planStripCuts(tile.height(), rows, rowsPerTile, {}, 2))) {
                    const QRect area(tile.x(), tile.y() + strip.lower, tile.width(), strip.size());
                    QRect line = inkBounds(ink, area, 0);
                    if (line.isEmpty())
                        continue;
                    // The strip's first line, as far as its first words reach; its paper
                    // ends halfway to the next line.
                    const QList<int> lineRows = rowInkWithin(ink, line);
                    const QList<int> gaps = blankRunCentres(lineRows, 0, int(lineRows.size()), 2);
                    QRect room = area;
                    if (!gaps.isEmpty()) {
                        room.setBottom(line.y() + gaps.first() - 1);
                        line = inkBounds(ink, room.intersected(line), 0);
                    }
                    const int gap = std::max(2, line.height() / 3);
                    const QRect words =
                        leadingWords(ink, line, kSampleLineHeights * line.height(), gap);
                    QRect read =
                        line.adjusted(-kSampleMargin, -kSampleMargin, kSampleMargin, kSampleMargin)
                            .intersected(room);
                    if (words.right() < line.right())
                        read.setRight(words.right() + gap / 2);
                    crops << [&image, read] { return onPaper(image.copy(read), kSampleMargin); };
                    origins << read.topLeft() - QPoint(kSampleMargin, kSampleMargin);
                }
            }
        }
        // The engines' layout analysis finds the words' boxes without reading them, at a small
        // part of a read's cost; their median height is the one a read of the tiles gives.
        if (const std::shared_ptr<TesseractEngines> engines = usableEngines()) {
            try {
                QList<QRect> words;
                for (const QList<QRect>& tile : eachInParallel<QList<QRect>>(
                         crops, parallelReads(),
                         [&](const QImage& crop) { return engines->layoutWords(crop); }))
                    words << tile;
                return medianWordHeight(words);
            } catch (const TesseractEnginesUnavailable&) {
                // Read by the program below, which then reads every image.
            }
        }
        const QStringList tsvs = runTesseractInParallel(crops);
        QList<PieceTSV> parts;
        for (qsizetype i = 0; i < crops.size(); ++i)
            parts.append({tsvs[i], origins[i].y(), origins[i].x()});
        return medianConfidentGlyphHeight(mergePieceTSV(parts));
    } catch (...) {
        qCCritical(log::ocr()).noquote() << QStringLiteral("Sampling the glyph height failed: ") +
                                                describe(std::current_exception());
        return std::nullopt;
    }
}

QString TesseractTextRecognizer::readWhole(const CaptureResult& capture, const QImage& image,
                                           double scale) const {
    return runTesseract(scale > 1.01 ? preprocessor_.upscale(capture.image, scale) : image);
}

QString TesseractTextRecognizer::readStripsOrColumns(const CaptureResult& capture,
                                                     const QImage& image, double g, double scale,
                                                     TesseractOCRRun& run, const InkMap& ink,
                                                     int ruleLength) const {
    const Clock::time_point t0 = Clock::now();
    const int height = image.height();
    // The page is planned on the capture's own ink map, in its pixels; each piece is upscaled
    // on the thread that reads it, so no piece waits for the whole page to be upscaled.
    int r = int(std::ceil(6 * g));
    r = height >= 288 ? std::max(r, height / 6) : std::max(r, 48);
    std::optional<InkMap> rebuilt;
    if (r != ruleLength) {
        rebuilt = OCRImagePreprocessor::inkProfile(image, r);
        if (!rebuilt) {
            run.path = TesseractOCRRun::Path::sampledSingle;
            run.note = QStringLiteral("no ink map");
            const QString tsv = readWhole(capture, image, scale);
            run.readSeconds = secondsSince(t0);
            return tsv;
        }
    }
    const InkMap& map = rebuilt ? *rebuilt : ink;
    const int minGap = rounded(g);
    const OCRColumnGutter gutter =
        OCRColumnGutter::gutterCoverage(map.width, map.height, map.rowInk, map.ink, minGap);
    if (gutter.coverage >= 0.5)
        run.note =
            QStringLiteral("columns (gutter over %1% of the text)").arg(int(gutter.coverage * 100));
    const int margin = std::max(3, minGap);
    const int blankBand = std::max(minGap * kBlankBandGlyphs, 2);
    const PagePlan plan = planPage(map, gutter, minGap, parallelReads() * kPiecesPerRead,
                                   std::max(2, rounded(g * 0.25)), margin, blankBand);
    run.layoutSeconds += secondsSince(t0);
    if (plan.pieces.isEmpty()) {
        run.path = TesseractOCRRun::Path::sampledSingle;
        run.note = QStringLiteral("no blank row to cut at");
        const QString tsv = readWhole(capture, image, scale);
        run.readSeconds = secondsSince(t0);
        return tsv;
    }
    if (plan.pieces.size() == 1) {
        run.path = TesseractOCRRun::Path::sampledSingle;
        if (run.note.isEmpty())
            run.note = QStringLiteral("no blank row to cut at");
    }
    const int pad = scaledLength(margin, scale);
    // A wide piece is read in halves, each holding its lines' parts on one side of a word gap.
    QList<std::optional<PieceHalves>> halves;
    QList<QRect> rects;
    QList<QList<PaperPart>> paper;
    for (const PagePiece& piece : plan.pieces) {
        std::optional<PieceHalves> h;
        if (piece.inked.width() >= kHalvesMinGlyphs * g)
            h = planPieceHalves(map, piece.rect, piece.inked, std::max(2, rounded(g * 0.25)),
                                std::max(3, rounded(g * kWordGapGlyphs)),
                                rounded(g * kHalfEdgeWordGlyphs));
        if (h) {
            rects << h->left << h->right;
            paper << otherHalfParts(*h, true) << otherHalfParts(*h, false);
        } else {
            rects << piece.rect;
            paper << QList<PaperPart>{};
        }
        halves << h;
    }
    QStringList tsvs;
    QList<bool> onPage;  // the piece's output is already in the page's pixels
    try {
        const QStringList reads = runTesseractInParallel(
            pieceImages(capture, image, rects, scale, pad, paper), mostInkFirst(map, rects));
        const auto at = [&](const QRect& rect, const QString& tsv) {
            return HalfRead{tsv, scaledLength(rect.y(), scale) - pad,
                            scaledLength(rect.x(), scale) - pad};
        };
        // A piece whose halves do not match its lines is read again whole.
        QList<QRect> again;
        QList<int> againOf;
        for (qsizetype i = 0, k = 0; i < plan.pieces.size(); ++i) {
            const std::optional<PieceHalves>& h = halves[i];
            if (!h) {
                tsvs << reads[k++];
                onPage << false;
                continue;
            }
            const std::optional<QString> joined =
                joinPieceHalves(*h, at(h->left, reads[k]), at(h->right, reads[k + 1]), scale);
            k += 2;
            tsvs << joined.value_or(QString());
            onPage << bool(joined);
            if (!joined) {
                again << plan.pieces[i].rect;
                againOf << int(i);
            }
        }
        if (!again.isEmpty()) {
            qCDebug(log::ocr()) << "Reading" << again.size() << "pieces again whole";
            const QStringList whole = runTesseractInParallel(
                pieceImages(capture, image, again, scale, pad), mostInkFirst(map, again));
            for (qsizetype k = 0; k < again.size(); ++k) tsvs[againOf[k]] = whole[k];
        }
    } catch (...) {
        const QString tsv =
            rereadAfterStripFailure(capture, image, scale, run, std::current_exception());
        run.readSeconds = secondsSince(t0);
        return tsv;
    }
    // Columns follow the writing direction of what their region holds.
    QList<int> order;
    for (int region = 0; region < plan.regions; ++region) {
        QList<int> inRegion;
        QString text;
        for (int i = 0; i < plan.pieces.size(); ++i)
            if (plan.pieces[i].region == region) {
                inRegion << i;
                text += assembleRecognizedText(tsvs[i], 0, 0, {}).string;
            }
        if (textscript::detect(text) == TextScript::hebrew)
            std::stable_sort(inRegion.begin(), inRegion.end(), [&](int a, int b) {
                return plan.pieces[a].column > plan.pieces[b].column;
            });
        order << inRegion;
    }
    // A strip cut from the one above it at an ordinary gap between lines (every blank band is a
    // cut of its own) goes on with that one's paragraph, as one read of the column would.
    QList<PieceTSV> parts;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const PagePiece& piece = plan.pieces[order[k]];
        const PagePiece* above = k > 0 ? &plan.pieces[order[k - 1]] : nullptr;
        const bool goesOn = above && above->region == piece.region &&
                            above->column == piece.column &&
                            piece.inked.top() - above->inked.bottom() - 1 < blankBand;
        const bool moved = onPage[order[k]];
        parts.append({tsvs[order[k]], moved ? 0 : scaledLength(piece.rect.y(), scale) - pad,
                      moved ? 0 : scaledLength(piece.rect.x(), scale) - pad, goesOn});
    }
    if (plan.pieces.size() > 1) {
        run.strips = int(plan.pieces.size());
        for (int cut : plan.cuts) run.cuts << scaledLength(cut, scale);
    }
    const QString merged = mergePieceTSV(parts);
    run.readSeconds = secondsSince(t0);
    return merged;
}

QString TesseractTextRecognizer::rereadAfterStripFailure(const CaptureResult& capture,
                                                         const QImage& image, double scale,
                                                         TesseractOCRRun& run,
                                                         const std::exception_ptr& error) const {
    qCCritical(log::ocr()).noquote()
        << QStringLiteral("A strip failed (%1); re-reading the page in one pass.")
               .arg(describe(error));
    run.path = TesseractOCRRun::Path::stripsFailed;
    run.note = QStringLiteral("strip failed");
    return readWhole(capture, image, scale);
}

}  // namespace zeto
