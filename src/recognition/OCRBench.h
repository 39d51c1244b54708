#pragma once
#include <QStringList>
#include <cstdio>

namespace zeto {

// --ocr-bench IMAGE [runs] [text-out]: times reads of an image by the Tesseract recogniser and
// prints each run's account; writes the last run's text when asked. Returns the exit status.
int runOCRBench(const QStringList& arguments, std::FILE* out = stdout, std::FILE* err = stderr);

// The runs argument: a signed decimal integer, 3 when absent or not one, at least 1.
int ocrBenchRuns(const QStringList& arguments);

}  // namespace zeto
