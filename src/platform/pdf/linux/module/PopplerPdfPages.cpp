#include "platform/pdf/linux/PdfModule.h"

#include <QFileInfo>
#include <QPainter>
#include <mutex>
#include <utility>

#include <poppler/qt6/poppler-qt6.h>

#include "platform/pdf/PdfLineOrder.h"

namespace zeto {

namespace {

// Poppler reports every syntax problem of a damaged file on standard error; keep them in the log.
void quietPopplerErrors(void (*log)(const QString&)) {
    static std::once_flag once;
    std::call_once(once, [log] {
        Poppler::setDebugErrorFunction(
            [](const QString& message, const QVariant& closure) {
                if (auto* to =
                        reinterpret_cast<void (*)(const QString&)>(closure.value<quintptr>()))
                    to(message);
            },
            QVariant::fromValue(reinterpret_cast<quintptr>(log)));
    });
}

class PopplerPdfPages final : public PdfPages {
public:
    explicit PopplerPdfPages(std::unique_ptr<Poppler::Document> document)
        : document_(std::move(document)) {}

    bool isLocked() const override;
    bool unlock(const QString& password) override;
    int pageCount() const override;
    std::optional<QString> pageText(int index) const override;
    std::optional<QString> title() const override;
    QImage thumbnail(int index, QSizeF size, qreal scale) const override;

private:
    std::unique_ptr<Poppler::Document> document_;
};

bool PopplerPdfPages::isLocked() const {
    return document_->isLocked();
}

bool PopplerPdfPages::unlock(const QString& password) {
    const QByteArray bytes = password.toLatin1();
    // Poppler's own answer is inverted (true while still locked): ask the state instead.
    document_->unlock(bytes, bytes);
    return !document_->isLocked();
}

int PopplerPdfPages::pageCount() const {
    return document_->isLocked() ? 0 : document_->numPages();
}

std::optional<QString> PopplerPdfPages::pageText(int index) const {
    if (index < 0 || index >= pageCount())
        return std::nullopt;
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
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

std::optional<QString> PopplerPdfPages::title() const {
    if (!document_->infoKeys().contains(QStringLiteral("Title")))
        return std::nullopt;
    return document_->info(QStringLiteral("Title"));
}

QImage PopplerPdfPages::thumbnail(int index, QSizeF size, qreal scale) const {
    if (index < 0 || index >= pageCount() || size.isEmpty() || scale <= 0)
        return {};
    const std::unique_ptr<Poppler::Page> page = document_->page(index);
    if (!page)
        return {};
    const QSizeF pagePoints = page->pageSizeF();
    if (pagePoints.isEmpty())
        return {};
    const qreal fit =
        std::min(size.width() / pagePoints.width(), size.height() / pagePoints.height());
    const qreal dpi = 72.0 * fit * scale;
    document_->setRenderHint(Poppler::Document::Antialiasing);
    document_->setRenderHint(Poppler::Document::TextAntialiasing);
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

}  // namespace
}  // namespace zeto

extern "C" ZETO_PDF_MODULE_EXPORT zeto::PdfPages* zetoPdfOpen(const QString& path,
                                                              void (*log)(const QString&)) {
    zeto::quietPopplerErrors(log);
    // Opening a FIFO would wait for ever for its writer; a folder or a device is no PDF either.
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto document = Poppler::Document::load(path);
    if (!document)
        return nullptr;
    return new zeto::PopplerPdfPages(std::move(document));
}
