// An ordinary window of its own, taken off the screen and put back as a capture does, once for
// each "round" line read on stdin. Prints "ready ID" (the X window, decimal) once shown, and
// "back" after each round once the window is shown again.
//   zeto_aside_rounds X Y W H
#include <unistd.h>
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cstdio>

#include "platform/capture/ScreenGrabber.h"
#include "recognition/OwnWindowsAside.h"

using namespace zeto;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    QWidget window;
    window.setWindowTitle(QStringLiteral("aside-rounds"));
    window.setGeometry(atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]));
    window.show();
    std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
    std::fflush(stdout);

    const std::shared_ptr<ScreenGrabber> grabber = makeX11ScreenGrabber();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(bytes, n);
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line != "round")
                continue;
            // As a capture does: off the screen until the screen under it is drawn again.
            std::shared_ptr<OwnWindowsAside> aside;
            const bool uncovered = grabber->uncover(
                [&] {
                    aside = OwnWindowsAside::takeOff(QRectF(window.frameGeometry()));
                    return aside->windows();
                },
                window.frameGeometry(), 3000);
            aside.reset();
            std::printf(uncovered && window.isVisible() ? "back\n" : "lost\n");
            std::fflush(stdout);
        }
    });
    return app.exec();
}
