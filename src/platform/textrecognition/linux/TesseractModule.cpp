#include "platform/textrecognition/linux/TesseractModule.h"

#include <dlfcn.h>
#include <link.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/paths/AppModules.h"

namespace zeto {
namespace {

// A shared object loaded in this process, by its name and load address.
struct LoadedObject {
    std::string name;
    ElfW(Addr) base = 0;
    bool operator==(const LoadedObject&) const = default;
};

std::vector<LoadedObject> loadedObjects() {
    std::vector<LoadedObject> out;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            static_cast<std::vector<LoadedObject>*>(data)->push_back(
                {info->dlpi_name ? info->dlpi_name : "", info->dlpi_addr});
            return 0;
        },
        &out);
    return out;
}

// libtesseract defines unique C++ symbols, which keep it and the libraries it needs loaded after
// the module is closed; their code and read-only data are never written, so this process can
// drop its pages of them: they come back from the file cache when a read loads the module
// again. Writable segments, and the relocated ones made read-only after loading, keep theirs.
void dropReadOnlyPages(const std::vector<LoadedObject>& objects) {
    struct Walk {
        const std::vector<LoadedObject>* objects;
        long page;
    } walk{&objects, sysconf(_SC_PAGESIZE)};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const Walk& walk = *static_cast<Walk*>(data);
            const LoadedObject self{info->dlpi_name ? info->dlpi_name : "", info->dlpi_addr};
            if (std::find(walk.objects->begin(), walk.objects->end(), self) == walk.objects->end())
                return 0;
            ElfW(Addr) relroFirst = 0, relroEnd = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type == PT_GNU_RELRO) {
                    relroFirst = info->dlpi_addr + header.p_vaddr;
                    relroEnd = relroFirst + header.p_memsz;
                }
                if (header.p_type != PT_DYNAMIC)
                    continue;
                // Relocations in its code would have written its read-only pages: keep them all.
                for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + header.p_vaddr);
                     d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_TEXTREL ||
                        (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL)))
                        return 0;
            }
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W))
                    continue;
                const ElfW(Addr) page = ElfW(Addr)(walk.page);
                // Whole pages of the file's part only: the rest of a last page may be shared with
                // the next segment.
                const ElfW(Addr) first = info->dlpi_addr + segment.p_vaddr;
                const ElfW(Addr) end = first + segment.p_filesz;
                const ElfW(Addr) alignedFirst = (first + page - 1) / page * page;
                const ElfW(Addr) alignedEnd = end / page * page;
                if (alignedEnd <= alignedFirst || (relroEnd > first && relroFirst < end))
                    continue;
                madvise(reinterpret_cast<void*>(alignedFirst), alignedEnd - alignedFirst,
                        MADV_DONTNEED);
            }
            return 0;
        },
        &walk);
}

// The heaps of ended threads give back their free tops. glibc keeps each thread's heap (arena) for
// the next thread and shrinks its free top only when a block of 64 KiB or more is freed in it,
// never in malloc_trim: the engines' threads ended after small frees, so their heaps kept up to
// some 13 MB each, and more engines side by side kept more. Threads started together each take
// one of the free heaps, and a block freed in it shrinks it.
void shrinkFreeHeaps() {
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    constexpr int kThreads = 24;  // more than the engines and reading threads a read starts
    std::mutex mutex;
    std::condition_variable allIn;
    int in = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            // Each thread's own: under the mapped-block threshold, so it comes from the heap.
            void* volatile block = std::malloc(96 * 1024);
            std::free(block);
            // Held until all have one: a thread that ended would hand its heap to the next.
            std::unique_lock lock(mutex);
            ++in;
            allIn.notify_all();
            allIn.wait(lock, [&] { return in == kThreads; });
        });
    for (std::thread& t : threads) t.join();
#endif
}

// One opening of the module, closed when the last engines or backend made by it are gone.
struct Module {
    Module() = default;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module() {
        if (!handle)
            return;
        // The libraries' own caches and statics go with them; what they freed goes back too.
        dlclose(handle);
        dropReadOnlyPages(broughtIn);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        malloc_trim(0);
#endif
        shrinkFreeHeaps();
    }

    void* handle = nullptr;
    std::vector<LoadedObject> broughtIn;  // loaded by the opening: the module and what it needs
    ZetoTesseractEnginesMaker engines = nullptr;
    ZetoTesseractBackendMaker backend = nullptr;
    QString error;
};

// The module while anything holds it; opened again when something needs it after that.
std::shared_ptr<const Module> openModule() {
    static std::mutex mutex;
    static std::weak_ptr<const Module> open;
    std::lock_guard lock(mutex);
    if (std::shared_ptr<const Module> held = open.lock())
        return held;
    auto out = std::make_shared<Module>();
    const std::vector<LoadedObject> before = loadedObjects();
    void* engines = nullptr;
    void* backend = nullptr;
    if (paths::openAppModule(
            QStringLiteral("libzeto-tesseract.so"), QStringLiteral(ZETO_TESSERACT_MODULE_PATH),
            {{"zetoTesseractEngines", &engines}, {"zetoTesseractBackend", &backend}}, out->error,
            &out->handle)) {
        out->engines = reinterpret_cast<ZetoTesseractEnginesMaker>(engines);
        out->backend = reinterpret_cast<ZetoTesseractBackendMaker>(backend);
        for (LoadedObject& object : loadedObjects())
            if (std::find(before.begin(), before.end(), object) == before.end())
                out->broughtIn.push_back(std::move(object));
    }
    open = out;
    return out;
}

// Made on the first read: making the recogniser at start opens nothing. Each time the engines
// have all ended (their keep-warm after the last read), a short-lived thread of ours destroys
// them and lets the module go, so its libraries, their caches and what the engine threads kept
// are given back; the next read or prepare opens it again.
class LazyEngines final : public TesseractEngines {
public:
    explicit LazyEngines(Setup setup) : setup_(std::move(setup)) {}
    ~LazyEngines() override {
        std::unique_lock lock(mutex_);
        quitting_ = true;
        std::thread opener = std::move(opener_);
        std::thread closer = std::move(closer_);
        lock.unlock();
        if (opener.joinable())
            opener.join();
        if (closer.joinable())
            closer.join();
        // Engines first: their threads run the module's code.
        engines_.reset();
        module_.reset();
    }

    QString readTSV(const QImage& image) override {
        const InUse use(*this);
        return use.engines.readTSV(image);
    }
    QList<QRect> layoutWords(const QImage& image) override {
        const InUse use(*this);
        return use.engines.layoutWords(image);
    }
    // Opening the module takes some tens of milliseconds: that is done off the caller's thread.
    void prepare(int count) override {
        std::lock_guard lock(mutex_);
        if (engines_) {
            engines_->prepare(count);
            return;
        }
        if (opening_ || quitting_)
            return;
        if (opener_.joinable())
            opener_.join();  // done: it cleared opening_ as its last step
        opening_ = true;
        opener_ = std::thread([this, count] {
            std::lock_guard lock(mutex_);
            try {
                if (!quitting_)
                    engines().prepare(count);
            } catch (const TesseractEnginesUnavailable&) {
                // The next read says why.
            }
            opening_ = false;
        });
    }
    void release() override {
        std::lock_guard lock(mutex_);
        if (engines_)
            engines_->release();
    }
    int loadedEngines() const override {
        std::lock_guard lock(mutex_);
        return engines_ ? engines_->loadedEngines() : 0;
    }

private:
    // A read in progress: the engines are not closed under it.
    struct InUse {
        explicit InUse(LazyEngines& lazy) : lazy(lazy), engines(lazy.use()) {}
        ~InUse() {
            std::lock_guard lock(lazy.mutex_);
            // A layout alone starts no engine thread, so none would end and let the module go.
            if (--lazy.users_ == 0 && lazy.engines_ && lazy.engines_->ended())
                lazy.closeWhenEnded();
        }
        LazyEngines& lazy;
        TesseractEngines& engines;
    };

    TesseractEngines& use() {
        std::lock_guard lock(mutex_);
        TesseractEngines& out = engines();
        ++users_;
        return out;
    }

    // Under the lock.
    TesseractEngines& engines() {
        if (!engines_) {
            std::shared_ptr<const Module> loaded = openModule();
            if (!loaded->engines)
                throw TesseractEnginesUnavailable(
                    QStringLiteral("Text recognition could not be loaded: %1")
                        .arg(loaded->error)
                        .toStdString());
            std::function<void()> whenEnded = [this] { lastEngineThreadEnded(); };
            Setup setup = setup_;  // the maker moves from it; a reopening needs it again
            engines_.reset(loaded->engines(&setup, &whenEnded));
            module_ = std::move(loaded);
        }
        return *engines_;
    }

    // On an engine's thread, its last: a closer looks at the engines, unless one is already at it.
    void lastEngineThreadEnded() {
        std::lock_guard lock(mutex_);
        closeWhenEnded();
    }

    // Under the lock.
    void closeWhenEnded() {
        if (quitting_)
            return;
        ++endings_;
        if (closing_)
            return;
        if (closer_.joinable())
            closer_.join();  // done: it cleared closing_ as its last step
        closing_ = true;
        closer_ = std::thread([this] { closeEnded(); });
    }

    // The closer: when nothing has started the engines again since they ended, they are destroyed
    // and the module let go.
    void closeEnded() {
        std::unique_lock lock(mutex_);
        while (endings_ > 0 && !quitting_) {
            endings_ = 0;
            if (users_ > 0 || !engines_ || !engines_->ended())
                continue;
            std::unique_ptr<ModuleTesseractEngines> engines = std::move(engines_);
            std::shared_ptr<const Module> module = std::move(module_);
            lock.unlock();
            // Joins the engine threads, which have ended, then closes the module unless the other
            // engines or the backend still hold it.
            engines.reset();
            module.reset();
            lock.lock();
        }
        closing_ = false;
    }

    mutable std::mutex mutex_;
    Setup setup_;
    std::shared_ptr<const Module> module_;  // held while engines_ are
    std::unique_ptr<ModuleTesseractEngines> engines_;
    int users_ = 0;    // reads in progress
    int endings_ = 0;  // times the engines' last thread ended, not yet looked at
    bool opening_ = false;
    bool closing_ = false;
    bool quitting_ = false;
    std::thread opener_;  // opens the module for a prepare
    std::thread closer_;
};

// The on-device backend keeps its engine while it lives, and the module with it.
class LazyBackend final : public TextRecognizerBackend {
public:
    QStringList supportedRecognitionLanguages() override {
        return backend().supportedRecognitionLanguages();
    }
    QList<TextObservation> recognize(const QImage& image, const QStringList& languages) override {
        return backend().recognize(image, languages);
    }

private:
    TextRecognizerBackend& backend() {
        if (!backend_) {
            std::shared_ptr<const Module> loaded = openModule();
            if (!loaded->backend)
                throw TextRecognizerBackendError(
                    QStringLiteral("Text recognition could not be loaded: %1")
                        .arg(loaded->error)
                        .toStdString());
            backend_.reset(loaded->backend());
            module_ = std::move(loaded);
        }
        return *backend_;
    }

    std::shared_ptr<const Module> module_;  // declared first: destroyed after the backend
    std::unique_ptr<TextRecognizerBackend> backend_;
};

}  // namespace

std::shared_ptr<TesseractEngines> makeTesseractEngines(TesseractEngines::Setup setup) {
    return std::make_shared<LazyEngines>(std::move(setup));
}

std::unique_ptr<TextRecognizerBackend> makeOnDeviceTextRecognizerBackend() {
    return std::make_unique<LazyBackend>();
}

}  // namespace zeto
