#pragma once
#include <QImage>
#include <QList>
#include <QRectF>
#include <QVariantMap>
#include <memory>

#include "reading/ScreenCapturing.h"

namespace zeto {

// The other applications' windows on a display, from the window manager's list (front to back,
// the keys of x11::WindowList): the one in front first (the one the user works in), then the
// others row by row from the top, each row in the interface language's reading direction. Each
// comes with the parts of it that windows in front cover. Panels, menus and the application's own
// windows are not read; they only cover.
QList<CapturedWindow> windowsInReadingOrder(const QList<QVariantMap>& frontToBack,
                                            const QRectF& display, qint64 ownPID,
                                            Qt::LayoutDirection direction);

// The image with a line cut by its top or bottom edge blanked: a band of ink touching the edge
// that is clearly lower than the image's other lines would be read as made-up words.
QImage withoutCutEdgeLines(const QImage& image);

// Reads a capture window by window, so one window's lines never come in the middle of another's,
// and leaves out the lines that the capture's edges cut.
class WindowByWindowRecognizer : public TextRecognizing {
public:
    explicit WindowByWindowRecognizer(std::shared_ptr<TextRecognizing> inner)
        : inner_(std::move(inner)) {}
    QString engineName() const override { return inner_->engineName(); }
    RecognizedText recognize(const CaptureResult& capture) override;
    void prepare() override { inner_->prepare(); }

private:
    std::shared_ptr<TextRecognizing> inner_;
};

}  // namespace zeto
