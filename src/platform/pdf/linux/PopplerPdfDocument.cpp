#include "platform/pdf/PdfDocument.h"

#include <QFileInfo>
#include <QPainter>
#include <mutex>
#include <utility>

#include <poppler/qt6/poppler-qt6.h>

#include "platform/log/Log.h"
#include "platform/pdf/PdfLineOrder.h"

namespace zeto {

struct PdfDocument::Handle {
    std::unique_ptr<Poppler::Document> document;
};

namespace {

// Poppler reports every syntax problem of a damaged file on standard error; keep them in the log.
void quietPopplerErrors() {
    static std::once_flag once;
    std::call_once(once, [] {
        Poppler::setDebugErrorFunction(
            [](const QString& message, const QVariant&) {
                qCDebug(log::app).noquote() << "poppler:" << message;
            },
            QVariant());
    });
}

}  // namespace

PdfDocument::PdfDocument(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
PdfDocument::~PdfDocument() = default;

std::unique_ptr<PdfDocument> PdfDocument::open(const QString& path) {
    quietPopplerErrors();
    // Opening a FIFO would wait for ever for its writer; a folder or a device is no PDF either.
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto document = Poppler::Document::load(path);
    if (!document)
        return nullptr;
    auto handle = std::make_unique<Handle>();
    handle->document = std::move(document);
    return std::unique_ptr<PdfDocument>(new PdfDocument(std::move(handle)));
}

bool PdfDocument::isLocked() const {
    return handle_->document->isLocked();
}

bool PdfDocument::unlock(const QString& password) {
    const QByteArray bytes = password.toLatin1();
    // Poppler's own answer is inverted (true while still locked): ask the state instead.
    handle_->document->unlock(bytes, bytes);
    return !handle_->document->isLocked();
}

int PdfDocument::pageCount() const {
    return handle_->document->isLocked() ? 0 : handle_->document->numPages();
}

std::optional<QString> PdfDocument::pageText(int index) const {
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    const std::unique_ptr<Poppler::Page> page = handle_->document->page(index);
    if (!page)
        return std::nullopt;
    // The word list comes in reading order (blocks and columns as a reader takes them), which
    // the page's "physical layout" text does not keep; each line's words and letters stand as on
    // the page, left to right, and are put in reading order here.
    QList<pdfline::PageLine> lines;
    pdfline::PageLine line;
    const std::vector<std::unique_ptr<Poppler::TextBox>> words = page->textList();
    for (const std::unique_ptr<Poppler::TextBox>& word : words) {
        line.text += word->text();
        line.words << word->boundingBox();
        if (!word->nextWord()) {
            lines << std::exchange(line, {});
        } else if (word->hasSpaceAfter()) {
            line.text += QLatin1Char(' ');
        }
    }
    if (!line.text.isEmpty())
        lines << line;
    return pdfline::pageText(lines, page->pageSizeF().width());
}

std::optional<QString> PdfDocument::title() const {
    if (!handle_->document->infoKeys().contains(QStringLiteral("Title")))
        return std::nullopt;
    return handle_->document->info(QStringLiteral("Title"));
}

QImage PdfDocument::thumbnail(int index, QSizeF size, qreal scale) const {
    if (index < 0 || index >= pageCount() || size.isEmpty() || scale <= 0)
        return {};
    const std::unique_ptr<Poppler::Page> page = handle_->document->page(index);
    if (!page)
        return {};
    const QSizeF pagePoints = page->pageSizeF();
    if (pagePoints.isEmpty())
        return {};
    const qreal fit =
        std::min(size.width() / pagePoints.width(), size.height() / pagePoints.height());
    const qreal dpi = 72.0 * fit * scale;
    handle_->document->setRenderHint(Poppler::Document::Antialiasing);
    handle_->document->setRenderHint(Poppler::Document::TextAntialiasing);
    const QImage drawn = page->renderToImage(dpi, dpi);
    if (drawn.isNull())
        return {};
    QImage out((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    {
        QPainter painter(&out);
        painter.drawImage(
            QPointF((out.width() - drawn.width()) / 2.0, (out.height() - drawn.height()) / 2.0),
            drawn);
    }
    out.setDevicePixelRatio(scale);
    return out;
}

}  // namespace zeto
