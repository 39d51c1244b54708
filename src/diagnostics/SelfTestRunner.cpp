/*
 * Draws a bilingual sample, has it recognised and passes the result through the list of sections.
 * selfTestSections fixes their order and wraps each one in a common signature, in which an empty
 * answer means it has no verdict to give. runSelfTestWith drives the sequence: a sample that
 * cannot be drawn or recognised ends the run with status 1 before any section starts. After that
 * every section runs, and one false verdict is enough to make the status 1.
 */
#include "diagnostics/SelfTestRunner.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include "diagnostics/AwaitSynchronously.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/OCRStripsSection.h"
#include "diagnostics/PermissionAssistantSection.h"
#include "diagnostics/ReadingHistorySelfTest.h"
#include "diagnostics/ReadingPipelineSections.h"
#include "diagnostics/SelfTestSections.h"
#include "diagnostics/StreamingSpeechSelfTest.h"
#include "platform/screen/ScreenCoordinates.h"

namespace zeto {
namespace {

// Adapts a section that needs no recognised text; its bool always becomes a verdict.
SelfTestSection checked(const QString& name, bool (*section)()) {
    return {name, [section](const RecognizedText&) -> std::optional<bool> { return section(); }};
}

// Adapts a section that only prints. The empty optional keeps it out of the final status, so it
// cannot fail the run.
SelfTestSection printing(const QString& name, std::function<void(const RecognizedText&)> section) {
    return {name, [section](const RecognizedText& r) -> std::optional<bool> {
                section(r);
                return std::nullopt;
            }};
}

struct SampleLine {
    const char16_t* text;
    qreal y;  // of the line's bottom, from the bottom of the sample
};

// The baselines of layout are 110 points apart, from 590 near the top down to 150, mixing whole
// lines in one script with a line that holds both.
const SampleLine kSampleLines[] = {
    {u"The quick brown fox", 590},  {u"שלום עולם", 480},         {u"Reading test number 123", 370},
    {u"בדיקת קריאה מספר 456", 260}, {u"Open the קובץ now", 150},
};
constexpr int kSampleLineCount = int(std::size(kSampleLines));
constexpr QSizeF kSampleSize(1000, 700);

// Rethrows the stored exception to find out its type, so `error` must not be null. The two
// specific types are caught ahead of std::exception, so that their own wording wins if they also
// derive from it. Anything else drops through to the fixed text.
QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const CaptureError& e) {
        return e.localizedDescription();
    } catch (const TimeoutError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

}  // namespace

QList<SelfTestSection> selfTestSections() {
    // The run's order. A section joins with one line at its place; the places whose subsystem
    // is not built yet are named in comments.
    return {
        printing(QStringLiteral("recognised text"),
                 [](const RecognizedText& r) { runRecognizedTextSection(r.string); }),
        printing(QStringLiteral("word map"),
                 [](const RecognizedText& r) { runWordMapSection(r.words); }),
        printing(QStringLiteral("bilingual speech runs"),
                 [](const RecognizedText& r) { runBilingualRunsSection(r.string); }),
        printing(QStringLiteral("boundary mapping"),
                 [](const RecognizedText& r) { runBoundaryMappingSection(r.words); }),
        {QStringLiteral("highlight sequence"),
         [](const RecognizedText& r) -> std::optional<bool> {
             // Needs both the text and the words and also returns a verdict, which neither helper
             // above allows for.
             return runHighlightSequenceSection(r.string, r.words);
         }},
        checked(QStringLiteral("coordinate math"), runCoordinateMathSection),
        checked(QStringLiteral("quote neutralization"), runQuoteNeutralizationSection),
        checked(QStringLiteral("single-instance lock"), runSingleInstanceLockSection),
        checked(QStringLiteral("document import"), runDocumentImportSection),
        checked(QStringLiteral("continuous reading"), runContinuousReadingSection),
        checked(QStringLiteral("save reading as audio"), runSaveReadingAsAudioSection),
        checked(QStringLiteral("save what was heard"), runSaveWhatWasHeardSection),
        checked(QStringLiteral("cloud-voice highlight estimate"), runCloudHighlightEstimateSection),
        checked(QStringLiteral("library cover placeholder colour"),
                runCoverPlaceholderColorSection),
        checked(QStringLiteral("menu-bar status icons"), runTrayIconsSection),
        checked(QStringLiteral("speed readouts"), runSpeedReadoutsSection),
        checked(QStringLiteral("design-kit contrast"), runDesignKitContrastSection),
        checked(QStringLiteral("highlight policy"), runHighlightPolicySection),
        checked(QStringLiteral("floating player"), runFloatingPlayerSection),
        checked(QStringLiteral("reading history"), ReadingHistorySelfTest::run),
        checked(QStringLiteral("streamed cloud speech"), StreamingSpeechSelfTest::run),
        checked(QStringLiteral("large-capture recognition strips"), runOCRStripsSection),
        checked(QStringLiteral("voice personas"), runVoicePersonasSection),
        checked(QStringLiteral("permission assistant"), runPermissionAssistantSection),
        checked(QStringLiteral("audiobook MP3 join"), runAudiobookJoinSection),
    };
}

void selfTestCheck(const QString& label, bool ok) {
    printLine(QStringLiteral("  [") + (ok ? QStringLiteral("ok") : QStringLiteral("FAIL")) +
              QStringLiteral("] ") + label);
}

// Returns a null image when the pixels cannot be allocated or painting cannot start; the runner
// tests for that.
QImage renderSelfTestSample() {
    const qreal scale = 2.0;
    QImage image(int(kSampleSize.width() * scale), int(kSampleSize.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Set before the painter is created, so all drawing below is in points and comes out doubled:
    // the 52-pixel font covers 104 image pixels.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    if (!painter.isActive())
        return {};
    // With the absolute left alignment below, this keeps the Hebrew lines at the same left edge as
    // the English ones instead of mirroring them.
    painter.setLayoutDirection(Qt::LeftToRight);
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans Hebrew")});
    font.setPixelSize(52);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const qreal lineHeight = QFontMetricsF(font).height();
    for (const SampleLine& line : kSampleLines) {
        // Each line sits on its bottom edge, measured upwards from the bottom of the sample.
        const qreal bottom = kSampleSize.height() - line.y;
        painter.drawText(QRectF(60, bottom - lineHeight, kSampleSize.width(), lineHeight),
                         Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignBottom,
                         QString::fromUtf16(line.text));
    }
    // Finishes painting before the image is handed out, as a painter should not be active on an
    // image being copied.
    painter.end();
    return image;
}

CaptureResult selfTestSampleCapture(const QImage& sample) {
    const std::optional<screen::Screen> main = screen::ScreenLayout::current().primaryScreen();
    CaptureResult capture;
    capture.image = sample;
    capture.rect = QRectF(QPointF(0, 0), kSampleSize);
    // Falls back to 0 when there is no primary screen or it has no id, so the run also works
    // without a display.
    capture.displayID = main && main->displayID ? *main->displayID : 0;
    // The image's own width and height are in pixels, 2000 by 1400, while the rectangle above is
    // in points. Their ratio carries the scale of 2.
    capture.pixelSize = QSizeF(sample.width(), sample.height());
    return capture;
}

int runSelfTestWith(const SelfTestRun& run) {
    printLine(QStringLiteral(u"── ZetoReader self-test ") + QString(29, QChar(0x2500)));
    printLine(QStringLiteral("Rendering ") + QString::number(kSampleLineCount) +
              QStringLiteral(u" lines of Hebrew + English…\n"));
    const QImage sample = renderSelfTestSample();
    if (sample.isNull()) {
        printLine(QStringLiteral(u"✗ Failed to render the sample image."));
        return 1;
    }
    const CaptureResult capture = selfTestSampleCapture(sample);

    // The factory has to deliver a recogniser, since its name is read straight away.
    const std::shared_ptr<TextRecognizing> recognizer = run.makeRecognizer();
    printLine(QStringLiteral("OCR engine: ") + recognizer->engineName());
    printLine(QStringLiteral("Hebrew OCR available: ") +
              (run.isHebrewOCRAvailable() ? QStringLiteral("yes") : QStringLiteral("no")) +
              QLatin1Char('\n'));

    RecognizedText recognized;
    try {
        // The closure copies the shared pointer and the capture, so the work holds its own
        // references to what it uses. A thrown error, including a passed deadline, ends up in the
        // handler below.
        recognized =
            awaitSynchronously([recognizer, capture] { return recognizer->recognize(capture); },
                               run.recognitionDeadlineSeconds);
    } catch (...) {
        printLine(QStringLiteral(u"✗ OCR failed: ") + describe(std::current_exception()));
        return 1;
    }

    bool all = true;
    for (const SelfTestSection& section : run.sections) {
        // The section runs as part of the condition, so an earlier failure never skips a later
        // one. An empty verdict leaves `all` as it was, and a run without any verdict ends with
        // status 0.
        if (const std::optional<bool> verdict = section.run(recognized))
            all = all && *verdict;
    }
    printLine(
        all ? QStringLiteral(u"\n✓ Self-test complete — pipeline and coordinate math verified.")
            : QStringLiteral(u"\n✗ Self-test found a mismatch."));
    return all ? 0 : 1;
}

}  // namespace zeto
