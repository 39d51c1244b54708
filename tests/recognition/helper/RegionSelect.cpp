// Opens the region selector on the primary screen and prints what it hands back:
// "ready" once it holds the pointer and keyboard, then "rect X Y W H" (global) or "cancelled".
//   zeto_region_select [he|en]
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "app/foundation/Localization.h"
#include "platform/announce/fake/RecordingAnnouncer.h"
#include "recognition/RegionSelector.h"

using namespace zeto;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Localization::shared().language =
        argc > 1 && QByteArray(argv[1]) == "en" ? AppLanguage::english : AppLanguage::hebrew;
    const screen::ScreenLayout layout = screen::ScreenLayout::current();
    const std::optional<screen::Screen> primary = layout.primaryScreen();
    if (!primary)
        return 2;
    RegionSelector selector;
    selector.setAnnouncer(std::make_unique<announce::RecordingAnnouncer>());
    selector.select(*primary, layout, [](std::optional<QRectF> r) {
        if (r)
            std::printf("rect %g %g %g %g\n", r->x(), r->y(), r->width(), r->height());
        else
            std::printf("cancelled\n");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QApplication::quit);
    });
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (selector.window() && selector.window()->property("inputTaken").toBool()) {
            std::printf("ready\n");
            std::fflush(stdout);
            ready.stop();
        }
    });
    ready.start(20);
    return app.exec();
}
