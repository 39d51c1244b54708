#include "platform/textrecognition/linux/TesseractModule.h"

#include <mutex>
#include <thread>

#include "platform/paths/AppModules.h"

namespace zeto {
namespace {

struct Module {
    ZetoTesseractEnginesMaker engines = nullptr;
    ZetoTesseractBackendMaker backend = nullptr;
    QString error;
};

// Never closed: its engines and their threads may live as long as the process.
const Module& module() {
    static const Module loaded = [] {
        Module out;
        void* engines = nullptr;
        void* backend = nullptr;
        if (paths::openAppModule(
                QStringLiteral("libzeto-tesseract.so"), QStringLiteral(ZETO_TESSERACT_MODULE_PATH),
                {{"zetoTesseractEngines", &engines}, {"zetoTesseractBackend", &backend}},
                out.error)) {
            out.engines = reinterpret_cast<ZetoTesseractEnginesMaker>(engines);
            out.backend = reinterpret_cast<ZetoTesseractBackendMaker>(backend);
        }
        return out;
    }();
    return loaded;
}

// Made on the first read: making the recogniser at start opens nothing.
class LazyEngines final : public TesseractEngines {
public:
    explicit LazyEngines(Setup setup) : setup_(std::move(setup)) {}
    ~LazyEngines() override {
        if (opener_.joinable())
            opener_.join();
    }

    QString readTSV(const QImage& image) override { return engines().readTSV(image); }
    QList<QRect> layoutWords(const QImage& image) override { return engines().layoutWords(image); }
    // Opening the module takes some tens of milliseconds: that is done off the caller's thread.
    void prepare(int count) override {
        std::lock_guard lock(mutex_);
        if (engines_) {
            engines_->prepare(count);
            return;
        }
        if (opener_.joinable())
            return;
        opener_ = std::thread([this, count] {
            try {
                engines().prepare(count);
            } catch (const TesseractEnginesUnavailable&) {
                // The next read says why.
            }
        });
    }
    int loadedEngines() const override {
        std::lock_guard lock(mutex_);
        return engines_ ? engines_->loadedEngines() : 0;
    }

private:
    TesseractEngines& engines() {
        std::lock_guard lock(mutex_);
        if (!engines_) {
            const Module& loaded = module();
            if (!loaded.engines)
                throw TesseractEnginesUnavailable(
                    QStringLiteral("Text recognition could not be loaded: %1")
                        .arg(loaded.error)
                        .toStdString());
            engines_.reset(loaded.engines(&setup_));
        }
        return *engines_;
    }

    mutable std::mutex mutex_;
    Setup setup_;
    std::unique_ptr<TesseractEngines> engines_;
    std::thread opener_;  // opens the module for the first prepare
};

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
            const Module& loaded = module();
            if (!loaded.backend)
                throw TextRecognizerBackendError(
                    QStringLiteral("Text recognition could not be loaded: %1")
                        .arg(loaded.error)
                        .toStdString());
            backend_.reset(loaded.backend());
        }
        return *backend_;
    }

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
