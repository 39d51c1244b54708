#include "diagnostics/RecognitionFakes.h"

#include "recognition/OCRError.h"
#include "recognition/ProxyOCRClient.h"

namespace zeto {

RecognizedText FakeOCR::recognize(const CaptureResult&) {
    ++calls;
    if (!result)
        throw OCRError::requestFailed(QStringLiteral("fake failure"));
    return *result;
}

CaptureResult FakeCapturer::captureDisplay(std::optional<std::uint32_t>) {
    throw CaptureError::noDisplay();
}

CaptureResult FakeCapturer::capture(const QRectF&, std::optional<std::uint32_t>) {
    throw CaptureError::noDisplay();
}

std::shared_ptr<NetworkBoundRecognizer> makeFailingHostedOCR() {
    return std::make_shared<ScriptedNetworkRecognizer>(
        QStringLiteral("cloud"),
        std::make_exception_ptr(ProxyOCRClient::ProxyOCRError::server(503)));
}

CaptureResult makeBlankCapture() {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return {image, QRectF(), 0, QSizeF(1, 1)};
}

}  // namespace zeto
