#pragma once
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace zeto {

// One PDF file opened for reading: its lock, its pages' text layers, its title attribute and page
// images. Not shared between threads; each thread opens its own.
class PdfDocument {
public:
    // None when the file cannot be opened as a PDF.
    static std::unique_ptr<PdfDocument> open(const QString& path);
    ~PdfDocument();
    PdfDocument(const PdfDocument&) = delete;
    PdfDocument& operator=(const PdfDocument&) = delete;

    // True while the document needs a password to be read.
    bool isLocked() const;
    // True when the password opened it.
    bool unlock(const QString& password);

    int pageCount() const;
    // The page's plain text in reading order; none when the page does not exist.
    std::optional<QString> pageText(int index) const;
    // The "Title" entry of the document information; none when absent.
    std::optional<QString> title() const;
    // The page's media box drawn to fit `size` (points) and centred on white, at `scale` pixels
    // per point; a null image when the page does not exist or cannot be drawn.
    QImage thumbnail(int index, QSizeF size, qreal scale) const;

private:
    struct Handle;
    explicit PdfDocument(std::unique_ptr<Handle> handle);
    std::unique_ptr<Handle> handle_;
};

}  // namespace zeto
