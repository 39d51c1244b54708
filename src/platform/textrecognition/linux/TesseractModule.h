#pragma once
// libtesseract and leptonica bring some fifty libraries with them, whose loading and relocation
// would be most of the application's start. They live in a module of their own
// (libzeto-tesseract.so), opened on the first read and closed when its engines have ended; these
// are the two functions it exports.
#include <functional>

#include "platform/textrecognition/TesseractEngines.h"
#include "platform/textrecognition/TextRecognizerBackend.h"

#define ZETO_TESSERACT_MODULE_EXPORT __attribute__((visibility("default")))

namespace zeto {

// The module's engines, which say when they have all ended, so that the module can be closed.
class ModuleTesseractEngines : public TesseractEngines {
public:
    // No engine thread is left and nothing is queued. A prepare or a read starts them again.
    virtual bool ended() const = 0;
};

}  // namespace zeto

extern "C" {
// Engines made from the setup, which is moved from; the caller owns them. `whenEnded` is called on
// an engine's thread, with no lock of theirs held, each time the last engine thread ends.
using ZetoTesseractEnginesMaker = zeto::ModuleTesseractEngines* (*)(zeto::TesseractEngines::Setup*,
                                                                    std::function<void()>*);
// A backend over the library; the caller owns it.
using ZetoTesseractBackendMaker = zeto::TextRecognizerBackend* (*)();
}
