#pragma once
// poppler brings fifteen libraries and thousands of relocations with it, paid at every start when
// linked into the executable. It lives in a module of its own (libzeto-poppler.so), opened on the
// first PDF; a PdfDocument forwards to the pages it opens.
#include <QImage>
#include <QSizeF>
#include <QString>

#include <optional>

#define ZETO_PDF_MODULE_EXPORT __attribute__((visibility("default")))

namespace zeto {

// One opened PDF, as PdfDocument describes it.
class PdfPages {
public:
    virtual ~PdfPages() = default;
    virtual bool isLocked() const = 0;
    virtual bool unlock(const QString& password) = 0;
    virtual int pageCount() const = 0;
    virtual std::optional<QString> pageText(int index) const = 0;
    virtual std::optional<QString> title() const = 0;
    virtual QImage thumbnail(int index, QSizeF size, qreal scale) const = 0;
};

}  // namespace zeto

extern "C" {
// The file opened, or null when it is no PDF; the caller owns it. `log` takes poppler's own
// complaints about a damaged file.
using ZetoPdfOpener = zeto::PdfPages* (*)(const QString& path, void (*log)(const QString&));
}
