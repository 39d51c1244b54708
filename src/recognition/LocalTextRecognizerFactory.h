#pragma once
#include <memory>

#include "recognition/TesseractInstallation.h"
#include "recognition/VisionTextRecognizer.h"

namespace zeto {

// The Tesseract program in front of the on-device recogniser when the program has Hebrew and
// English data, else the on-device recogniser alone. Logs which engine reads.
std::shared_ptr<TextRecognizing> makeLocalTextRecognizer();
std::shared_ptr<TextRecognizing> makeLocalTextRecognizer(
    const TesseractInstallation& installation,
    VisionTextRecognizer::BackendFactory onDeviceBackend = makeOnDeviceTextRecognizerBackend);

}  // namespace zeto
