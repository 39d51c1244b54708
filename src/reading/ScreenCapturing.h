#pragma once
#include <QImage>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "reading/RecognizedText.h"

namespace zeto {

// One window in a capture of a whole display: its area of the image (pixels from the top left)
// and the parts of that area that windows in front of it cover.
struct CapturedWindow {
    QRect area;
    QList<QRect> covered;
    bool operator==(const CapturedWindow&) const = default;
};

struct CaptureResult {
    QImage image;
    QRectF rect;  // global coordinates
    std::uint32_t displayID = 0;
    QSizeF pixelSize;
    // For a whole display, its windows in the order they are read; none: one page.
    QList<CapturedWindow> windows = {};
};

// A refused or failed capture. `permissionDenied` ends a read through the permission path.
class CaptureError : public std::runtime_error {
public:
    enum class Kind { captureFailed, permissionDenied, noDisplay, emptyRegion };

    // The case's own message in the interface language; `detail` says how a capture failed.
    explicit CaptureError(Kind kind, const QString& detail = {})
        : CaptureError(kind, detail, describe(kind, detail)) {}
    CaptureError(bool permissionDenied, const QString& message)
        : CaptureError(permissionDenied ? Kind::permissionDenied : Kind::captureFailed, message,
                       message) {}

    Kind kind() const { return kind_; }
    QString detail() const { return detail_; }
    bool permissionDenied() const { return kind_ == Kind::permissionDenied; }
    QString localizedDescription() const { return message_; }
    bool operator==(const CaptureError& other) const {
        return kind_ == other.kind_ && (kind_ != Kind::captureFailed || detail_ == other.detail_);
    }

    static CaptureError noDisplay() { return CaptureError(Kind::noDisplay); }

private:
    CaptureError(Kind kind, const QString& detail, const QString& message)
        : std::runtime_error(message.toStdString()),
          kind_(kind),
          detail_(detail),
          message_(message) {}
    static QString describe(Kind kind, const QString& detail) {
        switch (kind) {
            case Kind::captureFailed:
                return formatted(localizedString(QStringLiteral("Screen capture failed: %@")),
                                 {detail});
            case Kind::permissionDenied:
                return localizedString(
                    QStringLiteral("Screen Recording permission is required to read the screen."));
            case Kind::noDisplay:
                return localizedString(QStringLiteral("No display was found to capture."));
            case Kind::emptyRegion:
                return localizedString(QStringLiteral("The selected region was empty."));
        }
        return {};
    }

    Kind kind_;
    QString detail_;
    QString message_;
};

// Blocking captures, called off the main thread. Throw CaptureError.
class ScreenCapturing {
public:
    virtual ~ScreenCapturing() = default;
    virtual CaptureResult captureDisplay(std::optional<std::uint32_t> displayID) = 0;
    virtual CaptureResult capture(const QRectF& rect, std::optional<std::uint32_t> displayID) = 0;
};

// Blocking recognition, called off the main thread. Throws an error with a localised message
// (what() is used when the type offers nothing better).
class TextRecognizing {
public:
    virtual ~TextRecognizing() = default;
    virtual QString engineName() const = 0;
    virtual RecognizedText recognize(const CaptureResult& capture) = 0;
    // A read is coming soon (the user is choosing a region): what it needs may be loaded now, so
    // that the read itself is quicker. Returns at once.
    virtual void prepare() {}
};

}  // namespace zeto
