/*
 * Decides at run time which engines read. The on-device recogniser is made in either case, because
 * it is the second engine behind the Tesseract program or, without that program, the whole answer.
 */
#include "recognition/LocalTextRecognizerFactory.h"

#include "platform/log/Log.h"
#include "recognition/CompositeTextRecognizer.h"
#include "recognition/TesseractTextRecognizer.h"

namespace zeto {

std::shared_ptr<TextRecognizing> makeLocalTextRecognizer() {
    return makeLocalTextRecognizer(TesseractInstallation::standard());
}

std::shared_ptr<TextRecognizing> makeLocalTextRecognizer(
    const TesseractInstallation& installation,
    InProcessTextRecognizer::BackendFactory onDeviceBackend) {
    auto onDevice = std::make_shared<InProcessTextRecognizer>(std::move(onDeviceBackend));
    // An empty pointer means this installation gives no recogniser, so the on-device one is
    // returned bare, with no composite around it.
    if (auto tesseract = TesseractTextRecognizer::makeIfAvailable(installation)) {
        qCInfo(log::ocr()) << "OCR engine: Tesseract (Hebrew-capable) with libtesseract fallback";
        return std::make_shared<CompositeTextRecognizer>(tesseract, onDevice);
    }
    qCInfo(log::ocr()) << "OCR engine: libtesseract only — Hebrew OCR unavailable (apt install "
                          "tesseract-ocr tesseract-ocr-heb)";
    return onDevice;
}

}  // namespace zeto
