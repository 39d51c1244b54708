/*
 * Implements PdfDocument by forwarding to a PdfPages object that the poppler module creates. The
 * first open loads the module; later ones reuse its entry point, and each document owns its own
 * pages.
 */
#include "platform/pdf/linux/PdfModule.h"
#include "platform/pdf/PdfDocument.h"

#include "platform/log/Log.h"
#include "platform/paths/AppModules.h"

namespace zeto {

struct PdfDocument::Handle {
    std::unique_ptr<PdfPages> pages;
};

namespace {

void logPopplerComplaint(const QString& message) {
    qCDebug(log::app).noquote() << "poppler:" << message;
}

// The static initialiser runs once, even with several threads opening PDFs. A failure is kept too:
// the warning is logged once and every later call returns null.
ZetoPdfOpener opener() {
    static const ZetoPdfOpener loaded = []() -> ZetoPdfOpener {
        void* open = nullptr;
        QString error;
        // No handle is requested, so the module stays loaded: the code behind every PdfPages lives
        // in it.
        if (paths::openAppModule(QStringLiteral("libzeto-poppler.so"),
                                 QStringLiteral(ZETO_PDF_MODULE_PATH), {{"zetoPdfOpen", &open}},
                                 error))
            return reinterpret_cast<ZetoPdfOpener>(open);
        qCWarning(log::app(), "PDF reading is not available: %s", qUtf8Printable(error));
        return nullptr;
    }();
    return loaded;
}

}  // namespace

PdfDocument::PdfDocument(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
// Defined here, where Handle is complete, as unique_ptr needs to delete it.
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
    // The constructor is private, out of make_unique's reach.
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(handle)));
}

bool PdfDocument::isLocked() const {
    // pages is never null here: open builds a document only around pages it received.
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
