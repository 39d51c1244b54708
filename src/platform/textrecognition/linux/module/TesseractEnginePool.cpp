#include <leptonica/allheaders.h>
#include <malloc.h>
#include <pthread.h>
#include <tesseract/baseapi.h>
#ifdef ZETO_HAVE_OPENMP
#include <omp.h>
#endif

#include <QByteArray>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/textrecognition/TesseractEngines.h"
#include "platform/textrecognition/linux/TesseractModule.h"

namespace zeto {
namespace {

using Clock = std::chrono::steady_clock;

// The header the program writes before the first page.
constexpr char kHeader[] =
    "level\tpage_num\tblock_num\tpar_num\tline_num\tword_"
    "num\tleft\ttop\twidth\theight\tconf\ttext\n";

// An 8-bit grey page with the resolution the program would read from the image's PNG: leptonica
// turns the pixels-per-metre of its pHYs chunk into pixels per inch this way.
Pix* greyPix(const QImage& image) {
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    Pix* pix = pixCreate(grey.width(), grey.height(), 8);
    if (!pix)
        return nullptr;
    l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < grey.height(); ++y)
        std::memcpy(data + std::size_t(y) * wpl, grey.constScanLine(y), std::size_t(grey.width()));
    // Leptonica keeps the bytes of each 32-bit word in big-endian order.
    pixEndianByteSwap(pix);
    const int ppi = image.dotsPerMeterX() > 0 ? int(image.dotsPerMeterX() / 39.37 + 0.5) : 0;
    pixSetResolution(pix, ppi, ppi);
    return pix;
}

class LibraryEngines final : public TesseractEngines {
public:
    explicit LibraryEngines(Setup setup) : setup_(std::move(setup)), reaper_([this] { reap(); }) {
        // Named, so that it is told from threads the library starts.
        pthread_setname_np(reaper_.native_handle(), "zeto ocr reaper");
    }

    ~LibraryEngines() override {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        reaper_.join();
    }

    QString readTSV(const QImage& image) override {
#ifdef ZETO_HAVE_OPENMP
        // Per thread: this read's parallel regions get one thread, the caller.
        omp_set_max_active_levels(0);
#endif
        std::unique_ptr<tesseract::TessBaseAPI> engine = checkOut();
        QString tsv;
        std::string failure;
        Pix* pix = greyPix(image);
        if (!pix || image.width() < 1 || image.height() < 1) {
            failure = "the image has no pixels";
        } else {
            engine->SetPageSegMode(tesseract::PageSegMode(setup_.pageSegmentationMode));
            engine->SetImage(pix);
            if (engine->Recognize(nullptr) != 0) {
                failure = "the engine could not read the image";
            } else {
                std::unique_ptr<char[]> rows(engine->GetTSVText(0));
                tsv = QString::fromUtf8(kHeader) + QString::fromUtf8(rows ? rows.get() : "");
            }
        }
        // What one page taught the engine is forgotten, as a new program run would not know it.
        engine->ClearAdaptiveClassifier();
        engine->Clear();
        pixDestroy(&pix);
        checkIn(std::move(engine));
        if (!failure.empty())
            throw TesseractEngineError(failure);
        return tsv;
    }

    int loadedEngines() const override {
        std::lock_guard lock(mutex_);
        return loaded_;
    }

private:
    std::unique_ptr<tesseract::TessBaseAPI> checkOut() {
        {
            std::lock_guard lock(mutex_);
            if (unavailable_)
                throw TesseractEnginesUnavailable(unavailableWhy_);
            ++busy_;
            if (!idle_.empty()) {
                auto engine = std::move(idle_.back());
                idle_.pop_back();
                return engine;
            }
            ++loaded_;
        }
        auto engine = std::make_unique<tesseract::TessBaseAPI>();
        engine->SetVariable("debug_file", "/dev/null");
        const QByteArray data = setup_.dataFolder ? setup_.dataFolder->toLocal8Bit() : QByteArray();
        std::vector<QByteArray> files;
        for (const QString& f : setup_.settingsFiles) files.push_back(f.toLocal8Bit());
        std::vector<char*> configs;
        for (QByteArray& f : files) configs.push_back(f.data());
        const int failed = engine->Init(
            setup_.dataFolder ? data.constData() : nullptr, setup_.languages.toUtf8().constData(),
            tesseract::OEM_DEFAULT, configs.data(), int(configs.size()), nullptr, nullptr, false);
        if (failed == 0)
            return engine;
        std::lock_guard lock(mutex_);
        --busy_;
        --loaded_;
        unavailable_ = true;
        unavailableWhy_ = "the Tesseract library has no data for " +
                          setup_.languages.toStdString() +
                          (setup_.dataFolder ? " in " + setup_.dataFolder->toStdString() : "");
        throw TesseractEnginesUnavailable(unavailableWhy_);
    }

    void checkIn(std::unique_ptr<tesseract::TessBaseAPI> engine) {
        {
            std::lock_guard lock(mutex_);
            idle_.push_back(std::move(engine));
            --busy_;
            lastUse_ = Clock::now();
        }
        changed_.notify_all();
    }

    // Ends the engines once none has been used for the keep-warm time.
    void reap() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (idle_.empty() || busy_ > 0) {
                changed_.wait(lock);
                continue;
            }
            const Clock::time_point due = lastUse_ + setup_.keepWarm;
            if (Clock::now() < due) {
                changed_.wait_until(lock, due);
                continue;
            }
            std::vector<std::unique_ptr<tesseract::TessBaseAPI>> ending;
            ending.swap(idle_);
            loaded_ -= int(ending.size());
            lock.unlock();
            for (auto& engine : ending) engine->End();
            ending.clear();
            // The dictionaries and models the engines shared outlive them in the library's own
            // cache; with no engine left, nothing needs them until the next load.
            tesseract::TessBaseAPI::ClearPersistentCache();
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
            // Under a sanitizer the heap is the sanitizer's: glibc's trim would walk arenas that
            // were never set up.
            malloc_trim(0);
#endif
            lock.lock();
        }
        for (auto& engine : idle_) engine->End();
        idle_.clear();
    }

    const Setup setup_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> idle_;
    int busy_ = 0;
    int loaded_ = 0;
    bool unavailable_ = false;
    std::string unavailableWhy_;
    bool stopping_ = false;
    Clock::time_point lastUse_ = Clock::now();
    std::thread reaper_;  // last: starts once the rest is set
};

}  // namespace

}  // namespace zeto

extern "C" ZETO_TESSERACT_MODULE_EXPORT zeto::TesseractEngines* zetoTesseractEngines(
    zeto::TesseractEngines::Setup* setup) {
    return new zeto::LibraryEngines(std::move(*setup));
}
