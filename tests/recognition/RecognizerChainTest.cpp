/*
 * Drives the recogniser wrappers with scripted engines whose answer or error is fixed at
 * construction, and judges them by the text that comes back, the number of engine calls and the
 * number of failure reports. One scripted class plays both plain and network-bound engines,
 * because its base is a template parameter. The cases pin where the wrappers differ: the composite
 * moves on after an empty text or a cancellation, while the network fallback keeps an empty text
 * and lets a cancellation through. The settings-driven wrapper is checked by changing its inputs
 * between calls on one object.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "recognition/CompositeTextRecognizer.h"
#include "recognition/FallbackTextRecognizer.h"
#include "recognition/OCRError.h"
#include "recognition/SettingsDrivenTextRecognizer.h"
#include "speech/CancellationError.h"

using namespace zeto;

namespace {

// Answers its text, or throws its error; counts its calls.
template <typename Base>
class Scripted : public Base {
public:
    Scripted(QString name, std::optional<QString> text, std::exception_ptr error = {})
        : name_(std::move(name)), text_(std::move(text)), error_(std::move(error)) {}
    QString engineName() const override { return name_; }
    RecognizedText recognize(const CaptureResult&) override {
        // Counted before the throw, so a read that fails still shows up in calls.
        ++calls;
        if (error_)
            std::rethrow_exception(error_);
        return {text_.value_or(QString()), {}};
    }
    std::atomic_int calls{0};

private:
    QString name_;
    std::optional<QString> text_;
    std::exception_ptr error_;
};
using Local = Scripted<TextRecognizing>;
using Hosted = Scripted<NetworkBoundRecognizer>;

// The exception is stored under its static type E, so pass the concrete type: handed over as a
// base class it would be sliced, and a handler for the derived type would miss it.
template <typename E>
std::exception_ptr error(E e) {
    return std::make_exception_ptr(e);
}

struct Offline : ConnectivityProviding {
    bool isOnline() const override { return false; }
};

QString readWith(TextRecognizing& r) {
    return r.recognize(CaptureResult{}).string;
}

TEST(CompositeTextRecognizer, FallsBackOnFailureOrAnEmptyText) {
    const struct {
        std::optional<QString> primaryText;
        std::exception_ptr primaryError;
        QString expected;
        // Separates a right answer from a right answer that also ran the second engine needlessly.
        int fallbackCalls;
    } cases[] = {
        {QStringLiteral("first"), {}, QStringLiteral("first"), 0},
        {QStringLiteral(" "), {}, QStringLiteral(" "), 0},  // whitespace is text
        {QString(), {}, QStringLiteral("second"), 1},
        {std::nullopt, error(OCRError::noText()), QStringLiteral("second"), 1},
        {std::nullopt, error(CancellationError()), QStringLiteral("second"), 1},
    };
    for (const auto& c : cases) {
        // Both engines are built afresh for each row, so the counts start from zero.
        auto primary = std::make_shared<Local>("Tesseract", c.primaryText, c.primaryError);
        auto fallback = std::make_shared<Local>("device", QStringLiteral("second"));
        CompositeTextRecognizer composite(primary, fallback);
        EXPECT_EQ(readWith(composite), c.expected);
        EXPECT_EQ(fallback->calls, c.fallbackCalls);
    }
    auto failing =
        std::make_shared<Local>("device", std::nullopt, error(OCRError::requestFailed("x")));
    CompositeTextRecognizer bothFail(
        std::make_shared<Local>("Tesseract", std::nullopt, error(OCRError::noText())), failing);
    EXPECT_THROW(readWith(bothFail), OCRError);
    // Both engines throw the same type, so this count is what shows that the second one was tried.
    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(bothFail.engineName(), QString::fromUtf16(u"Tesseract → device"));
}

TEST(FallbackTextRecognizer, ReportsEachFailureOnceAndSkipsTheNetworkWhenOffline) {
    int reports = 0;
    auto local = std::make_shared<Local>("local", QStringLiteral("local"));
    auto hosted = std::make_shared<Hosted>("cloud", std::nullopt, error(std::runtime_error("503")));
    FallbackTextRecognizer online(hosted, local, std::make_shared<AlwaysOnlineConnectivity>(),
                                  [&](const std::exception_ptr&) { ++reports; });
    EXPECT_EQ(readWith(online), QStringLiteral("local"));
    EXPECT_EQ(reports, 1);

    FallbackTextRecognizer offline(hosted, local, std::make_shared<Offline>(),
                                   [&](const std::exception_ptr&) { ++reports; });
    // The online read above already called this engine once; from zero, the check below can show
    // that the offline read did not call it at all.
    hosted->calls = 0;
    EXPECT_EQ(readWith(offline), QStringLiteral("local"));
    EXPECT_EQ(hosted->calls, 0);
    // Still the one report from the online read: skipping the network is not a failure.
    EXPECT_EQ(reports, 1);

    // A primary that needs no network is tried even offline.
    auto plain = std::make_shared<Local>("plain", QStringLiteral("plain"));
    FallbackTextRecognizer notBound(plain, local, std::make_shared<Offline>());
    EXPECT_EQ(readWith(notBound), QStringLiteral("plain"));

    // An empty answer is the primary's answer.
    FallbackTextRecognizer empty(std::make_shared<Hosted>("cloud", QString()), local,
                                 std::make_shared<AlwaysOnlineConnectivity>());
    EXPECT_EQ(readWith(empty), QString());
}

TEST(FallbackTextRecognizer, ACancelledHostedReadIsNeitherReportedNorReadLocally) {
    int reports = 0;
    auto local = std::make_shared<Local>("local", QStringLiteral("local"));
    FallbackTextRecognizer r(
        std::make_shared<Hosted>("cloud", std::nullopt, error(CancellationError())), local,
        std::make_shared<AlwaysOnlineConnectivity>(),
        [&](const std::exception_ptr&) { ++reports; });
    EXPECT_THROW(readWith(r), CancellationError);
    EXPECT_EQ(local->calls, 0);
    EXPECT_EQ(reports, 0);
}

TEST(SettingsDrivenTextRecognizer, ChoosesPerCallFromTheSettings) {
    AppSettings settings;
    int made = 0, reports = 0;
    auto local = std::make_shared<Local>("local", QStringLiteral("local"));
    // Held as the base pointer so that the lambda below, whose return type is deduced, returns
    // that type.
    std::shared_ptr<NetworkBoundRecognizer> hosted =
        std::make_shared<Hosted>("cloud", std::nullopt, error(std::runtime_error("503")));
    // The lambdas capture by reference, so later changes to settings and hosted reach the
    // recogniser without building a new one.
    SettingsDrivenTextRecognizer r(
        local, [&] { return settings; },
        [&] {
            ++made;
            return hosted;
        },
        [&](const std::exception_ptr&) { ++reports; });

    settings.ocrEngine = OCREngineKind::onDevice;
    EXPECT_EQ(r.engineName(), QStringLiteral("local"));
    EXPECT_EQ(readWith(r), QStringLiteral("local"));
    // With the on-device engine chosen, neither the name nor the read asks for a hosted engine.
    EXPECT_EQ(made, 0);

    settings.ocrEngine = OCREngineKind::cloudPremium;
    EXPECT_EQ(r.engineName(), QString::fromUtf16(u"cloud → local"));
    EXPECT_EQ(readWith(r), QStringLiteral("local"));
    EXPECT_EQ(reports, 1);

    hosted.reset();  // signed out: no hosted recogniser
    EXPECT_EQ(readWith(r), QStringLiteral("local"));
    // A null hosted engine leads straight to the local one; the count stays at the 1 left by the
    // 503 above.
    EXPECT_EQ(reports, 1);
}

}  // namespace
