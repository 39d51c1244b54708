#pragma once
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

// Tesseract engines of this process. Each loads its languages once and then reads image after
// image, each read the same as one run of the tesseract program with those languages, settings
// files and page segmentation on that image; so a page read in pieces pays no program start and
// no language load per piece.
namespace zeto {

// No engine can be made: the library has no data for the languages.
class TesseractEnginesUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An engine could not read an image.
class TesseractEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TesseractEngines {
public:
    struct Setup {
        std::optional<QString> dataFolder;  // the tessdata folder; none: the library's own
        QString languages;                  // the program's "-l" value, "heb+eng"
        QStringList settingsFiles;          // read as the program reads its config files
        int pageSegmentationMode = 3;
        // Engines loaded at once at most; reads beyond wait for one. Each holds its languages
        // and the scratch of its largest read (tens of MB), so this bounds the process's memory.
        int maxEngines = 1;
        // Engines unused for this long are ended and their memory given back; the next read
        // loads again. Short: a read's memory is back soon after it, for a load on the next.
        std::chrono::milliseconds keepWarm = std::chrono::seconds(5);
    };

    virtual ~TesseractEngines() = default;

    // What the program writes on standard output in TSV mode for this image, header row
    // included. Blocks the calling thread while an engine reads it on that engine's own thread:
    // reads side by side run one engine each and never start the library's own worker threads,
    // which would oversubscribe the cores. Any number of threads may read at once. Throws
    // TesseractEnginesUnavailable or TesseractEngineError.
    virtual QString readTSV(const QImage& image) = 0;

    // The boxes of the words the engine's layout analysis finds in the image, without reading
    // them: about the boxes the program's TSV gives them, at a small part of a read's cost.
    // Analysed on the calling thread by an engine that loads no language, so it waits for no
    // engine's load and is given even where the languages have no data; any number of threads
    // may ask at once. Throws TesseractEngineError.
    virtual QList<QRect> layoutWords(const QImage& image) = 0;

    // A read is coming (the user is choosing what to read): up to `engines` engines (at most
    // maxEngines) are loaded now, each on its own thread, as far as they are not, and the
    // keep-warm counts from now. Returns at once; a load that fails is reported by the next read.
    virtual void prepare(int engines) = 0;

    // The read that needed the engines is over: the engines loaded before this end as soon as
    // they are idle, not after the keep-warm, and a read or prepare after it gets fresh ones. An
    // engine keeps the scratch of the widest lines it has read, so warm engines that read a
    // screen would start the next read larger.
    virtual void release() = 0;

    // Engines loaded now, busy or idle.
    virtual int loadedEngines() const = 0;
};

// Engines over libtesseract; none is loaded before the first read.
std::shared_ptr<TesseractEngines> makeTesseractEngines(TesseractEngines::Setup setup);

}  // namespace zeto
