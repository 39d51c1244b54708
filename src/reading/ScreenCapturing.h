#pragma once
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "reading/RecognizedText.h"

namespace zeto {

struct CaptureResult {
    QImage image;
    QRectF rect;  // global coordinates
    std::uint32_t displayID = 0;
    QSizeF pixelSize;
};

// A refused or failed capture. `permissionDenied` ends a read through the permission path.
class CaptureError : public std::runtime_error {
public:
    CaptureError(bool permissionDenied, const QString& message)
        : std::runtime_error(message.toStdString()),
          permissionDenied_(permissionDenied),
          message_(message) {}
    bool permissionDenied() const { return permissionDenied_; }
    QString localizedDescription() const { return message_; }

private:
    bool permissionDenied_;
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
};

}  // namespace zeto
