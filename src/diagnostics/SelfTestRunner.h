#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "reading/RecognizedText.h"
#include "reading/ScreenCapturing.h"

// The console self-test (--selftest): renders and recognises a bilingual sample, then runs its
// sections in a fixed order and folds their verdicts into the exit status.
namespace zeto {

// One section of the run. It receives what the sample was recognised as; it answers its verdict,
// or nothing when it only prints.
struct SelfTestSection {
    QString name;
    std::function<std::optional<bool>(const RecognizedText&)> run;
};

// The sections in the run's order.
QList<SelfTestSection> selfTestSections();

// "  [ok] label" or "  [FAIL] label"; counts nothing.
void selfTestCheck(const QString& label, bool ok);

// The five-line Hebrew and English sample: 2000 x 1400 pixels at two pixels per point.
QImage renderSelfTestSample();
// The sample as a capture of the rectangle (0, 0, 1000, 700).
CaptureResult selfTestSampleCapture(const QImage& sample);

// What the run is made of, so tests can put fakes in.
struct SelfTestRun {
    std::function<std::shared_ptr<TextRecognizing>()> makeRecognizer;
    std::function<bool()> isHebrewOCRAvailable;
    QList<SelfTestSection> sections;
    double recognitionDeadlineSeconds = 120.0;
};

// Prints the whole report and returns the exit status (0 when every verdict is true).
int runSelfTestWith(const SelfTestRun& run);

// The --selftest mode: the run with the application's own recogniser; ends the process.
[[noreturn]] void runSelfTest();

}  // namespace zeto
