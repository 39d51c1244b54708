// Recognition: full-screen, region and translated reads, their capturer, the recogniser chain and
// the rectangle picker.
#include <QCoreApplication>

#include "app/AppCoordinator.h"
#include "foundation/TextDirection.h"
#include "platform/permissions/Permissions.h"
#include "platform/screen/ScreenGeometry.h"
#include "platform/x11/WindowList.h"
#include "reading/ReadingSession.h"
#include "recognition/LocalTextRecognizerFactory.h"
#include "recognition/OwnWindowsAside.h"
#include "recognition/RegionSelector.h"
#include "recognition/SettingsDrivenTextRecognizer.h"
#include "recognition/WindowByWindowRecognizer.h"
#include "recognition/X11ScreenCapturer.h"

namespace zeto {

std::shared_ptr<ScreenCapturing> AppCoordinator::capturer() {
    if (capturer_)
        return capturer_;
    if (environment_.capturer) {
        capturer_ = environment_.capturer;
        return capturer_;
    }
    // What the application itself shows is not the user's text.
    auto capturer =
        std::make_shared<X11ScreenCapturer>(makeX11ScreenGrabber(), [](const QRectF& area) {
            std::shared_ptr<OwnWindowsAside> aside = OwnWindowsAside::takeOff(area);
            return WindowsSetAside{aside->windows(), aside};
        });
    // The X server knows each window's rectangle: a whole screen is read one window at a time.
    capturer->windowsOnDisplay = [direction = interfaceLayoutDirection()](const QRectF& display) {
        return windowsInReadingOrder(x11::makeDesktopWindowList()->onScreenWindows(), display,
                                     QCoreApplication::applicationPid(), direction);
    };
    capturer_ = capturer;
    return capturer_;
}

std::shared_ptr<TextRecognizing> AppCoordinator::recognizer() {
    if (recognizer_)
        return recognizer_;
    QPointer<AppCoordinator> self(this);
    auto chain = std::make_shared<SettingsDrivenTextRecognizer>(
        environment_.makeLocalRecognizer ? environment_.makeLocalRecognizer()
                                         : makeLocalTextRecognizer(),
        settingsProvider(),
        [self]() -> std::shared_ptr<NetworkBoundRecognizer> {
            return self ? self->makeHostedRecognizer() : nullptr;
        },
        [self](const std::exception_ptr& error) {
            // On the recognition queue: the record waits for the main thread.
            QMetaObject::invokeMethod(
                qApp,
                [self, error] {
                    if (self)
                        self->recognitionFellBack(error);
                },
                Qt::QueuedConnection);
        });
    recognizer_ = std::make_shared<WindowByWindowRecognizer>(chain);
    return recognizer_;
}

void AppCoordinator::selectRegion(const screen::Screen& screen,
                                  std::function<void(std::optional<QRectF>)> completion) {
    if (environment_.selectRegion) {
        environment_.selectRegion(screen, std::move(completion));
        return;
    }
    // A drag may start long after the selector opened, when prepared engines have ended.
    regionSelector_->onDragStart = [this] { recognizer()->prepare(); };
    regionSelector_->select(screen, screenLayout(), std::move(completion));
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
    // While the user drags, the recogniser loads what the read needs: what the user waits for
    // is from the release to the text.
    recognizer()->prepare();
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
