#pragma once
// libtesseract and leptonica bring some fifty libraries with them, whose loading and relocation
// would be most of the application's start. They live in a module of their own
// (libzeto-tesseract.so), opened on the first read; these are the two functions it exports.
#include "platform/textrecognition/TesseractEngines.h"
#include "platform/textrecognition/TextRecognizerBackend.h"

#define ZETO_TESSERACT_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {
// Engines made from the setup, which is moved from; the caller owns them.
using ZetoTesseractEnginesMaker = zeto::TesseractEngines* (*)(zeto::TesseractEngines::Setup*);
// A backend over the library; the caller owns it.
using ZetoTesseractBackendMaker = zeto::TextRecognizerBackend* (*)();
}
