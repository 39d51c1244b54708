// Recognition: full-screen, region and translated reads, their capturer, the recogniser chain and
// the rectangle picker.
#include "app/AppCoordinator.h"
#include "platform/permissions/Permissions.h"
#include "platform/screen/ScreenGeometry.h"
#include "reading/ReadingSession.h"

namespace zeto {

namespace {

// Stands in until the recognition subsystem is built: every capture is refused with a reason.
class UnbuiltCapturer final : public ScreenCapturing {
public:
    CaptureResult captureDisplay(std::optional<std::uint32_t>) override { refuse(); }
    CaptureResult capture(const QRectF&, std::optional<std::uint32_t>) override { refuse(); }

private:
    [[noreturn]] static void refuse() {
        throw CaptureError(false, QStringLiteral("Screen capture is not built yet."));
    }
};

class UnbuiltRecognizer final : public TextRecognizing {
public:
    QString engineName() const override { return QStringLiteral("none"); }
    RecognizedText recognize(const CaptureResult&) override { return {}; }
};

}  // namespace

std::shared_ptr<ScreenCapturing> AppCoordinator::capturer() {
    if (!capturer_)
        capturer_ =
            environment_.capturer ? environment_.capturer : std::make_shared<UnbuiltCapturer>();
    return capturer_;
}

std::shared_ptr<TextRecognizing> AppCoordinator::recognizer() {
    if (!recognizer_)
        recognizer_ = environment_.makeLocalRecognizer ? environment_.makeLocalRecognizer()
                                                       : std::make_shared<UnbuiltRecognizer>();
    return recognizer_;
}

void AppCoordinator::selectRegion(const screen::Screen& screen,
                                  std::function<void(std::optional<QRectF>)> completion) {
    if (environment_.selectRegion)
        environment_.selectRegion(screen, std::move(completion));
    else
        completion(std::nullopt);
}

void AppCoordinator::readFullScreen() {
    if (!environment_.permissions->isScreenRecordingGranted()) {
        showPermissionOnboarding();
        return;
    }
    beginRead(TelemetryReadKind::fullScreen);
    const std::optional<screen::Screen> screen = screenUnderMouse();
    const std::optional<std::uint32_t> display = screen ? screen::displayID(*screen) : std::nullopt;
    std::shared_ptr<ScreenCapturing> capture = capturer();
    readingSession().readRegion([capture, display] { return capture->captureDisplay(display); });
}

void AppCoordinator::beginRegionRead(
    std::function<void(std::optional<QRectF>, const screen::Screen&)> then) {
    if (!environment_.permissions->isScreenRecordingGranted()) {
        showPermissionOnboarding();
        return;
    }
    const std::optional<screen::Screen> screen = screenUnderMouse();
    if (!screen)
        return;
    const screen::Screen chosen = *screen;
    selectRegion(chosen, [then = std::move(then), chosen](std::optional<QRectF> rect) {
        then(rect, chosen);
    });
}

void AppCoordinator::readRegion(std::optional<QRectF> rect, const screen::Screen& screen) {
    if (!rect)
        return;
    beginRead(TelemetryReadKind::region);
    const std::optional<std::uint32_t> display = screen::displayID(screen);
    std::shared_ptr<ScreenCapturing> capture = capturer();
    readingSession().readRegion(
        [capture, area = *rect, display] { return capture->capture(area, display); });
}

void AppCoordinator::translateRegion(std::optional<QRectF> rect, const screen::Screen& screen) {
    if (!rect)
        return;
    beginRead(TelemetryReadKind::translate);
    readingSession().translateRegion(*rect, screen);
}

}  // namespace zeto
