#pragma once
#include <QImage>
#include <QStringList>
#include <QTemporaryFile>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "foundation/Subprocess.h"
#include "platform/textrecognition/TesseractEngines.h"
#include "reading/ScreenCapturing.h"
#include "recognition/LineHalves.h"
#include "recognition/OCRColumnGutter.h"
#include "recognition/OCRImagePreprocessor.h"
#include "recognition/TesseractInstallation.h"
#include "recognition/TesseractOCRRun.h"

namespace zeto {

// Reads Hebrew and English with Tesseract: small captures whole, upscaled when the glyphs are small
// (their height from the engine's layout analysis, or from a first read by the program); large ones
// sampled for their glyph height (by the engines' layout analysis, or read by the program), then
// cut at blank rows into strips and at gutters into columns, pieces that are upscaled and read in
// parallel, the inkiest first. Images are read by warm engines in this process
// when there are engines, else by one run of the program each.
class TesseractTextRecognizer : public TextRecognizing {
public:
    // How a process is run; tests put failing or scripted stand-ins here.
    using ProcessRunner = std::function<Subprocess::Result(
        const QString& program, const QStringList& arguments, const QByteArray& input,
        double timeoutSeconds, const QStringList& environment)>;

    TesseractTextRecognizer(QString binaryPath, QString languages,
                            std::optional<QString> tessdataDir);

    // The program with Hebrew and English data, from the installation lookup, reading with warm
    // engines on that program's data; none without.
    static std::shared_ptr<TesseractTextRecognizer> makeIfAvailable();
    static std::shared_ptr<TesseractTextRecognizer> makeIfAvailable(
        const TesseractInstallation& installation);

    QString engineName() const override { return engineName_; }
    QString binaryPath() const { return binaryPath_; }
    QString languages() const { return languages_; }
    std::optional<QString> tessdataDir() const { return tessdataDir_; }

    // Reads are made one at a time.
    RecognizedText recognize(const CaptureResult& capture) override;
    // Loads an engine for the read to come, when engines read.
    void prepare() override;

    struct Read {
        RecognizedText text;
        TesseractOCRRun run;
    };
    // One synchronous read; throws OCRError, or the launch error of the program.
    Read read(const CaptureResult& capture, bool forceLegacy);

    // The program's arguments for one image on standard input, TSV on standard output.
    QStringList arguments() const;
    // The settings file handed to every run, so that each language the program loads gets them;
    // none when it could not be written (the runs then go with the program's own settings).
    std::optional<QString> settingsPath() const;
    // Engines that read as the program would with these languages and settings.
    TesseractEngines::Setup engineSetup(std::optional<QString> dataFolder) const;
    // Images are read by these engines instead of the program; none: by the program. When the
    // engines turn out to be unavailable, the program reads from then on.
    void setEngines(std::shared_ptr<TesseractEngines> engines);
    // Engines that read one word's box with Hebrew alone; none: the program does.
    TesseractEngines::Setup hebrewWordSetup(std::optional<QString> dataFolder) const;
    void setHebrewWordEngines(std::shared_ptr<TesseractEngines> engines);
    // Engines that try English on each line before Hebrew (the languages with "eng" first): with
    // Hebrew first, every English line is read by both models. A small capture whose first line
    // begins and ends in Latin words is read by them; none: the engines above read every capture.
    TesseractEngines::Setup latinFirstSetup(std::optional<QString> dataFolder) const;
    void setLatinFirstEngines(std::shared_ptr<TesseractEngines> engines);
    // Engines of every set loaded now.
    int loadedEngines() const;
    // Engines that prepare() loads, of every set.
    int enginesToPrepare() const;

    QString runTesseract(const QImage& image, bool inParallel = false) const;
    // The outputs in the images' order; the failure of the lowest index wins. Each image is made
    // on the thread that reads it, so the first reads start while later images are still being
    // cut; at most `parallelReads()` at once, started in `order` (the images' indices; none:
    // first to last).
    QStringList runTesseractInParallel(const QList<std::function<QImage()>>& images,
                                       const QList<int>& order = {}) const;
    QStringList runTesseractInParallel(const QList<QImage>& images) const;
    int parallelReads() const;
    // None when the glyphs are large enough; else the factor toward the target glyph height.
    static std::optional<double> upscaleFactor(const QSize& image, double glyphHeight);
    // Strips, and reads (engines) at once, for the processors: 2 up to four, 3 up to seven, then
    // 4. Each engine holds its languages and the scratch of its widest lines, 30-40 MB at a
    // screen's scale, so a read's peak memory grows with the engines; four keep a full-screen
    // read within 2.5 times one plain run's memory because they end with the read.
    static int stripCount(int processors);

    void setProcessRunner(ProcessRunner runner) { runner_ = std::move(runner); }
    void setProcessTimeout(double seconds) { processTimeoutSeconds_ = seconds; }
    void setProcessorCount(std::function<int()> count) { processorCount_ = std::move(count); }

    static constexpr double smallGlyphThreshold = 26.0;
    static constexpr double targetGlyphHeight = 38.0;
    static constexpr double maxUpscale = 3.0;
    static constexpr double maxUpscaledDimension = 6000.0;
    static constexpr qint64 largeCaptureMinPixels = 1500000;
    static constexpr int sampleBandCount = 3;
    // A small capture (a region the user chose) is read in at most this many pieces side by side,
    // cut between its lines and, when it has fewer lines, between the words of its longest;
    // as many engines are loaded while the user chooses it. Each holds its languages: more would
    // cost more memory than the few lines of a region gain from them.
    static constexpr int smallCapturePieces = 3;
    static constexpr double sampleBandHeightFraction = 0.12;

private:
    struct Page {
        QString tsv;
        double width = 0;
        double height = 0;
    };
    Page readTwoPass(const CaptureResult& capture, const QImage& image) const;
    // One read, at the scale the engine's layout finds, of the capture in pieces cut between its
    // lines, side by side; none without engines or words.
    std::optional<Page> readOnePass(const CaptureResult& capture, const QImage& image) const;
    // The image read by the Latin-first engines; none when they cannot, or the words hold a
    // Hebrew letter: the usual engines read it then, as they would have.
    std::optional<QString> readLatinFirst(const QImage& image) const;
    std::shared_ptr<TesseractEngines> usableLatinFirstEngines() const;
    // The rectangles of the capture, upscaled by `scale` on `pad` pixels of paper, each made on
    // the thread that reads it; `paper[i]`, where given, is painted over rectangle i.
    QList<std::function<QImage()>> pieceImages(const CaptureResult& capture, const QImage& image,
                                               const QList<QRect>& rects, double scale, int pad,
                                               const QList<QList<PaperPart>>& paper = {}) const;
    Page readLargeCapture(const CaptureResult& capture, const QImage& image,
                          TesseractOCRRun& run) const;
    std::optional<double> sampleGlyphHeight(const QImage& image, const InkMap& ink) const;
    QString readStripsOrColumns(const CaptureResult& capture, const QImage& image,
                                double glyphHeight, double scale, TesseractOCRRun& run,
                                const InkMap& ink, int ruleLength) const;
    // The whole page in one pass, at the scale of the strip stage.
    QString readWhole(const CaptureResult& capture, const QImage& image, double scale) const;
    QString rereadAfterStripFailure(const CaptureResult& capture, const QImage& image, double scale,
                                    TesseractOCRRun& run, const std::exception_ptr& error) const;
    std::shared_ptr<TesseractEngines> usableEngines() const;
    // Words of Hebrew lines read as digits or Latin letters, read again with Hebrew alone.
    QString rereadHebrewWords(const CaptureResult& capture, const QString& tsv,
                              double pageWidth) const;
    QString runHebrewWord(const QImage& image) const;

    QString engineName_;
    QString binaryPath_;
    QString languages_;
    std::optional<QString> tessdataDir_;
    OCRImagePreprocessor preprocessor_;
    std::mutex queue_;
    ProcessRunner runner_;
    double processTimeoutSeconds_ = 120.0;
    std::function<int()> processorCount_;
    std::unique_ptr<QTemporaryFile> settings_;
    std::shared_ptr<TesseractEngines> engines_;
    std::shared_ptr<TesseractEngines> hebrewWordEngines_;
    std::shared_ptr<TesseractEngines> latinFirstEngines_;
    mutable std::atomic<bool> enginesUnavailable_ = false;
    mutable std::atomic<bool> latinFirstUnavailable_ = false;
};

}  // namespace zeto
