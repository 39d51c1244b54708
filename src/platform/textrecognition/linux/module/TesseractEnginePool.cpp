#include <leptonica/allheaders.h>
#include <malloc.h>
#include <pthread.h>
#include <tesseract/baseapi.h>
#include <tesseract/pageiterator.h>
#ifdef ZETO_HAVE_OPENMP
#include <omp.h>
#endif

#include <QByteArray>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/textrecognition/TesseractEngines.h"
#include "platform/textrecognition/linux/TesseractModule.h"

namespace zeto {
namespace {

using Clock = std::chrono::steady_clock;

// Idle this long after a read, the engines give the heap's free pages back: long enough that the
// reads of one page, which come in phases, are not trimmed between phases.
constexpr std::chrono::milliseconds kTrimDelay(100);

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

// Gives the heap's free pages back to the system.
void trimHeap() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Under a sanitizer the heap is the sanitizer's: glibc's trim would walk arenas that were
    // never set up.
    malloc_trim(0);
#endif
}

// A read's images and the engine's page buffers are large blocks. glibc maps such a block on its
// own and unmaps it when freed, but after the first such free it raises that threshold (up to
// 32 MB) and serves the next ones from its heaps, where they stay: the process then grew by some
// MB a read. A fixed threshold keeps them mapped, so each goes back when it is freed. The same
// raising had lifted the trim threshold to twice the largest such block (a screen capture's
// 8 MB made it 16 MB), so the free top of each thread's heap, which malloc_trim leaves alone,
// was never shrunk: it goes back to its default.
void keepLargeBlocksMapped() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    });
#endif
}

// Each engine lives on a thread of its own from its load to its end, so everything it allocates
// stays in that thread's heap arena: freed there, given back there. Engines that moved between
// short-lived reading threads spread their growth over every arena those threads had, and the
// process grew from read to read.
class LibraryEngines final : public ModuleTesseractEngines {
public:
    LibraryEngines(Setup setup, std::function<void()> whenEnded)
        : setup_(std::move(setup)), whenEnded_(std::move(whenEnded)) {
        keepLargeBlocksMapped();
    }

    ~LibraryEngines() override {
        std::unique_lock lock(mutex_);
        stopping_ = true;
        wake_.notify_all();
        std::list<std::thread> threads;
        threads.swap(threads_);
        lock.unlock();
        for (std::thread& t : threads) t.join();
    }

    QString readTSV(const QImage& image) override {
        Job job;
        job.image = &image;
        answer(job);
        return std::move(job.tsv);
    }

    // Layout analysis needs no language: an engine made for it alone starts at once, on the
    // caller's thread, and the engines the read needs load their languages meanwhile.
    QList<QRect> layoutWords(const QImage& image) override {
        tesseract::TessBaseAPI engine;
        engine.SetVariable("debug_file", "/dev/null");
        engine.InitForAnalysePage();
        Job job;
        job.image = &image;
        job.layoutOnly = true;
        read(engine, setup_.pageSegmentationMode, job);
        if (!job.failure.empty())
            throw TesseractEngineError(job.failure);
        return std::move(job.words);
    }

    void prepare(int engines) override {
        std::lock_guard lock(mutex_);
        if (unavailable_ || stopping_)
            return;
        preparedAt_ = Clock::now();
        preparedFor_ = std::min(std::max(engines, 1), maxEngines());
        for (int more = *preparedFor_ - engineThreads_; more > 0; --more) {
            ++loadsAtStart_;
            startEngineThread();
        }
        // An idle engine counts its keep-warm from now.
        wake_.notify_all();
    }

    void release() override {
        std::lock_guard lock(mutex_);
        releasedAt_ = Clock::now();
        wake_.notify_all();
    }

    int loadedEngines() const override {
        std::lock_guard lock(mutex_);
        return loaded_;
    }

    bool ended() const override {
        std::lock_guard lock(mutex_);
        return engineThreads_ == 0 && jobs_.empty();
    }

private:
    struct Job {
        const QImage* image = nullptr;
        bool layoutOnly = false;
        QString tsv;
        QList<QRect> words;
        std::string failure;
        bool unavailable = false;
        bool done = false;
    };

    // Queues the job for an engine and waits for its answer.
    void answer(Job& job) {
        {
            std::unique_lock lock(mutex_);
            if (unavailable_)
                throw TesseractEnginesUnavailable(unavailableWhy_);
            jobs_.push_back(&job);
            // Engines loading for a prepare take jobs when they have loaded.
            if (int(jobs_.size()) > waiting_ + loadsAtStart_ + preloading_ &&
                engineThreads_ < engineLimit())
                startEngineThread();
            wake_.notify_one();
            done_.wait(lock, [&] { return job.done; });
        }
        if (job.unavailable)
            throw TesseractEnginesUnavailable(job.failure);
        if (!job.failure.empty())
            throw TesseractEngineError(job.failure);
    }

    int maxEngines() const { return std::max(1, setup_.maxEngines); }

    // Under the lock. Engines prepared for a read are the ones it waits for: a warm one is free
    // sooner than another would load.
    int engineLimit() const { return preparedFor_.value_or(maxEngines()); }

    // Under the lock. Threads that have ended are joined first.
    void startEngineThread() {
        for (auto it = threads_.begin(); it != threads_.end();) {
            if (ended_.count(it->get_id())) {
                ended_.erase(it->get_id());
                it->join();
                it = threads_.erase(it);
            } else {
                ++it;
            }
        }
        ++engineThreads_;
        threads_.emplace_back([this] { serve(); });
    }

    std::unique_ptr<tesseract::TessBaseAPI> load(std::string& why) {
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
        why = "the Tesseract library has no data for " + setup_.languages.toStdString() +
              (setup_.dataFolder ? " in " + setup_.dataFolder->toStdString() : "");
        return nullptr;
    }

    static void read(tesseract::TessBaseAPI& engine, int pageSegmentationMode, Job& job) {
        Pix* pix = greyPix(*job.image);
        if (!pix || job.image->width() < 1 || job.image->height() < 1) {
            job.failure = "the image has no pixels";
        } else {
            engine.SetPageSegMode(tesseract::PageSegMode(pageSegmentationMode));
            engine.SetImage(pix);
            // The engine has made its own copy: ours would only add a page to the read's peak.
            pixDestroy(&pix);
            if (job.layoutOnly) {
                std::unique_ptr<tesseract::PageIterator> words(engine.AnalyseLayout());
                if (words && !words->Empty(tesseract::RIL_WORD)) {
                    do {
                        int left = 0, top = 0, right = 0, bottom = 0;
                        if (words->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                            job.words.append(
                                QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)));
                    } while (words->Next(tesseract::RIL_WORD));
                }
            } else if (engine.Recognize(nullptr) != 0) {
                job.failure = "the engine could not read the image";
            } else {
                std::unique_ptr<char[]> rows(engine.GetTSVText(0));
                job.tsv = QString::fromUtf8(kHeader) + QString::fromUtf8(rows ? rows.get() : "");
            }
        }
        // What one page taught the engine is forgotten, as a new program run would not know it.
        engine.ClearAdaptiveClassifier();
        engine.Clear();
        pixDestroy(&pix);
    }

    // Under the lock: no engine can be loaded, and what is queued gets that answer.
    void failQueued(const std::string& why) {
        unavailable_ = true;
        unavailableWhy_ = why;
        for (Job* queued : jobs_) {
            queued->unavailable = true;
            queued->failure = why;
            queued->done = true;
        }
        jobs_.clear();
    }

    // One engine's thread: loads it for its first read (or at once, when started to prepare),
    // reads until it has been idle for the keep-warm time, then ends it.
    void serve() {
#ifdef ZETO_HAVE_OPENMP
        // Per thread: this engine's parallel regions get one thread, its own.
        omp_set_max_active_levels(0);
#endif
        std::unique_ptr<tesseract::TessBaseAPI> engine;
        Clock::time_point loadedAt;  // of `engine`
        std::unique_lock lock(mutex_);
        Clock::time_point idleSince = Clock::now();
        const auto warmUntil = [&] {
            return std::max(idleSince, preparedAt_.value_or(idleSince)) + setup_.keepWarm;
        };
        const auto released = [&] { return engine && releasedAt_ && *releasedAt_ >= loadedAt; };
        while (!stopping_) {
            // Ended between two reads even when the next is already asking: it would bring the
            // scratch of the last one into it.
            if (released())
                break;
            if (jobs_.empty() && !engine && loadsAtStart_ > 0) {
                --loadsAtStart_;
                ++preloading_;
                lock.unlock();
                std::string why;
                std::unique_ptr<tesseract::TessBaseAPI> loaded = load(why);
                lock.lock();
                --preloading_;
                if (!loaded) {
                    failQueued(why);
                    done_.notify_all();
                    break;
                }
                engine = std::move(loaded);
                ++loaded_;
                idleSince = loadedAt = Clock::now();
                continue;
            }
            if (jobs_.empty()) {
                if (!engine)
                    break;
                const Clock::time_point end = warmUntil();
                ++waiting_;
                wake_.wait_until(lock, trimDue_ ? std::min(end, *trimDue_) : end, [&] {
                    return stopping_ || !jobs_.empty() || warmUntil() > end || released();
                });
                --waiting_;
                if (stopping_ || !jobs_.empty() || warmUntil() > end || released())
                    continue;
                if (trimDue_ && Clock::now() >= *trimDue_) {
                    // The page's reads are over: what they freed goes back now, not when the
                    // engines end.
                    trimDue_.reset();
                    lock.unlock();
                    trimHeap();
                    lock.lock();
                    continue;
                }
                if (Clock::now() >= warmUntil())
                    break;
                continue;
            }
            Job* job = jobs_.front();
            jobs_.pop_front();
            if (!engine && loadsAtStart_ > 0)
                --loadsAtStart_;  // this thread loads for its job instead
            ++running_;
            trimDue_.reset();
            lock.unlock();
            if (!engine) {
                std::string why;
                engine = load(why);
                if (engine) {
                    lock.lock();
                    ++loaded_;
                    loadedAt = Clock::now();
                    lock.unlock();
                } else {
                    job->unavailable = true;
                    job->failure = why;
                }
            }
            if (engine)
                read(*engine, setup_.pageSegmentationMode, *job);
            lock.lock();
            --running_;
            job->done = true;
            if (job->unavailable)
                failQueued(job->failure);
            done_.notify_all();
            idleSince = Clock::now();
            if (jobs_.empty() && running_ == 0)
                trimDue_ = idleSince + kTrimDelay;
        }
        // A prepare after this is one this thread's engine will not serve.
        const Clock::time_point endingSince = released() ? *releasedAt_ : Clock::now();
        if (engine) {
            lock.unlock();
            engine->End();
            engine.reset();
            // Before a fresh engine takes its place.
            trimHeap();
            lock.lock();
            --loaded_;
        }
        // Counted until its engine has ended, so the engines alive stay within the most. What
        // asked for an engine meanwhile gets a fresh one on a thread of its own: a thread's heap
        // keeps some of what its engine freed, and an engine that read a screen freed much.
        --engineThreads_;
        if (!stopping_ && !unavailable_ && engineThreads_ < engineLimit()) {
            const bool preparedSince = preparedAt_ && *preparedAt_ > endingSince;
            if (preparedSince)
                ++loadsAtStart_;
            if (preparedSince || jobs_.size() > std::size_t(waiting_ + loadsAtStart_ + preloading_))
                startEngineThread();
        }
        if (engineThreads_ == 0)
            preparedFor_.reset();
        if (loaded_ == 0 && engineThreads_ == 0 && !stopping_) {
            lock.unlock();
            // The dictionaries and models the engines shared outlive them in the library's own
            // cache; with no engine left, nothing needs them until the next load.
            tesseract::TessBaseAPI::ClearPersistentCache();
            trimHeap();
            lock.lock();
        }
        if (engineThreads_ == 0 && jobs_.empty() && !stopping_ && whenEnded_) {
            // Before this thread counts as ended: a new engine thread started under the caller's
            // lock joins only threads that no longer need it.
            lock.unlock();
            whenEnded_();
            lock.lock();
        }
        // Last, under the lock: whoever joins this thread then waits for nothing it needs.
        ended_.insert(std::this_thread::get_id());
    }

    const Setup setup_;
    const std::function<void()> whenEnded_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // a job for an idle engine, or the end
    std::condition_variable done_;  // a job was answered
    std::deque<Job*> jobs_;
    std::optional<Clock::time_point> trimDue_;     // when the heap is trimmed, if still idle
    std::optional<Clock::time_point> preparedAt_;  // the last prepare(): warm until then + keep
    std::optional<Clock::time_point> releasedAt_;  // the last release()
    std::optional<int> preparedFor_;  // engines the last prepare asked for, while any is alive
    int loadsAtStart_ = 0;            // engine threads to come that load before their first job
    int preloading_ = 0;              // engine threads loading before their first job
    int waiting_ = 0;                 // engine threads idle, waiting for a job
    int running_ = 0;                 // jobs being read
    int engineThreads_ = 0;           // engine threads not yet ended
    int loaded_ = 0;
    bool unavailable_ = false;
    std::string unavailableWhy_;
    bool stopping_ = false;
    std::list<std::thread> threads_;
    std::set<std::thread::id> ended_;
};

}  // namespace

}  // namespace zeto

extern "C" ZETO_TESSERACT_MODULE_EXPORT zeto::ModuleTesseractEngines* zetoTesseractEngines(
    zeto::TesseractEngines::Setup* setup, std::function<void()>* whenEnded) {
    return new zeto::LibraryEngines(std::move(*setup), std::move(*whenEnded));
}
