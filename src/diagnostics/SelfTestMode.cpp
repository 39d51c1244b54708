/*
 * Gives the runner the real recogniser factory, Hebrew OCR probe and section list, then ends the
 * process with the status it returns.
 */
#include <cstdlib>

#include "diagnostics/SelfTestRunner.h"
#include "recognition/LocalTextRecognizerFactory.h"
#include "recognition/TesseractInstallation.h"

namespace zeto {

void runSelfTest() {
    SelfTestRun run;
    run.makeRecognizer = [] { return makeLocalTextRecognizer(); };
    run.isHebrewOCRAvailable = [] { return isHebrewOCRAvailable(); };
    run.sections = selfTestSections();
    std::exit(runSelfTestWith(run));
}

}  // namespace zeto
