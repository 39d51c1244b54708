#pragma once
#include <memory>

#include "recognition/InProcessTextRecognizer.h"
#include "recognition/TesseractInstallation.h"

namespace zeto {

// The Tesseract program in front of the on-device recogniser when the program has Hebrew and
// English data, else the on-device recogniser alone. Logs which engine reads.
std::shared_ptr<TextRecognizing> makeLocalTextRecognizer();
std::shared_ptr<TextRecognizing> makeLocalTextRecognizer(
    const TesseractInstallation& installation,
    InProcessTextRecognizer::BackendFactory onDeviceBackend = makeOnDeviceTextRecognizerBackend);

}  // namespace zeto
