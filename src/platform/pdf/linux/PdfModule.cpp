#include "platform/pdf/linux/PdfModule.h"
#include "platform/pdf/PdfDocument.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/log/Log.h"

namespace zeto {

struct PdfDocument::Handle {
    std::unique_ptr<PdfPages> pages;
};

namespace {

void logPopplerComplaint(const QString& message) {
    qCDebug(log::app).noquote() << "poppler:" << message;
}

// Beside the executable in a build, in ../lib/zetoreader when installed, else where this build
// made it (test programs live in folders of their own). Never closed: its objects may live as long
// as the process.
ZetoPdfOpener opener() {
    static const ZetoPdfOpener loaded = []() -> ZetoPdfOpener {
        QStringList candidates;
        if (QCoreApplication::instance()) {
            const QString folder = QCoreApplication::applicationDirPath();
            candidates << folder + QStringLiteral("/libzeto-poppler.so")
                       << folder + QStringLiteral("/../lib/zetoreader/libzeto-poppler.so");
        }
        candidates << QStringLiteral(ZETO_PDF_MODULE_PATH);
        for (const QString& path : candidates) {
            if (!QFileInfo(path).isFile())
                continue;
            if (void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
                if (auto open = reinterpret_cast<ZetoPdfOpener>(dlsym(handle, "zetoPdfOpen")))
                    return open;
            qCWarning(log::app(), "PDF reading could not be loaded from %s: %s",
                      qUtf8Printable(path), dlerror());
        }
        qCWarning(log::app(), "PDF reading is not available: libzeto-poppler.so was not found");
        return nullptr;
    }();
    return loaded;
}

}  // namespace

PdfDocument::PdfDocument(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(const QString& path) {
    const ZetoPdfOpener open = opener();
    if (!open)
        return nullptr;
    std::unique_ptr<PdfPages> pages(open(path, logPopplerComplaint));
    if (!pages)
        return nullptr;
    auto handle = std::make_unique<Handle>();
    handle->pages = std::move(pages);
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(handle)));
}

bool PdfDocument::isLocked() const {
    return handle_->pages->isLocked();
}

bool PdfDocument::unlock(const QString& password) {
    return handle_->pages->unlock(password);
}

int PdfDocument::pageCount() const {
    return handle_->pages->pageCount();
}

std::optional<QString> PdfDocument::pageText(int index) const {
    return handle_->pages->pageText(index);
}

std::optional<QString> PdfDocument::title() const {
    return handle_->pages->title();
}

QImage PdfDocument::thumbnail(int index, QSizeF size, qreal scale) const {
    return handle_->pages->thumbnail(index, size, scale);
}

}  // namespace zeto
