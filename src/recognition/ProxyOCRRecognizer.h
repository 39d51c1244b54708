#pragma once
#include "recognition/NetworkBoundRecognizer.h"
#include "recognition/ProxyOCRClient.h"

namespace zeto {

// The hosted recogniser behind the proxy: the capture as PNG in, the words with screen boxes out.
class ProxyOCRRecognizer : public NetworkBoundRecognizer {
public:
    ProxyOCRRecognizer(QString engineName, ProxyOCRClient client)
        : engineName_(std::move(engineName)), client_(std::move(client)) {}

    QString engineName() const override { return engineName_; }
    // Throws the client's errors unchanged, or OCRError.
    RecognizedText recognize(const CaptureResult& capture) override;

    // The words joined by lines, each with its box in the capture's rectangle.
    static RecognizedText assemble(const QList<ProxyOCRWord>& words, double imageWidth,
                                   double imageHeight, const QRectF& captureRect);

private:
    QString engineName_;
    ProxyOCRClient client_;
};

}  // namespace zeto
