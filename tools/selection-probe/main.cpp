// selection-probe: reads the focused application's selection the way the application does and
// prints one JSON object: the text, the route (accessibility, PRIMARY, Copy) and every boxed word
// with its UTF-16 range and its box in global coordinates (origin bottom-left of the primary
// screen, y upwards). Exit 1 with a one-line reason when there is no selection.
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <cstdio>

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/x11/linux/XcbDesktop.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/CopySelectionFallback.h"
#include "reading/SelectionCapture.h"

using namespace zeto;

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    auto desktop = std::make_shared<x11::XcbDesktop>();
    if (!desktop->isConnected()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // Qt knows the screens only on its X11 platform; elsewhere the root window stands for them.
    auto layout = [desktop] {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            return screen::ScreenLayout::current();
        return screen::ScreenLayout({desktop->rootGeometry()}, 0);
    };
    auto reader = std::make_shared<AccessibilitySelectionReader>(
        accessibility::makeDesktopAccessibilityBus(),
        [desktop] { return desktop->frontWindow().pid; }, layout);
    CopySelectionFallback copy(desktop, desktop, desktop);
    SelectionCapture capture(reader, desktop, &copy);
    int status = 1;
    QTimer::singleShot(0, &app, [&] {
        capture.read([&](std::optional<CapturedSelection> result) {
            if (!result || !result->selection.text) {
                std::fprintf(stderr, "no selection: nothing selected in the front application\n");
                status = 1;
                app.quit();
                return;
            }
            // The capture leaves the boxes to whoever shows them: here, at once.
            QList<Word> boxed = result->selection.words.value_or(QList<Word>{});
            if (result->selection.unboxedFrom)
                reader->boxSelection(result->selection, layout(),
                                     [&boxed](const QList<Word>& slice) { boxed += slice; });
            QJsonArray words;
            for (const Word& w : boxed)
                words.append(QJsonObject{{"text", w.text},
                                         {"range", QJsonArray{w.range.location, w.range.length}},
                                         {"box", QJsonArray{w.bounds.x(), w.bounds.y(),
                                                            w.bounds.width(), w.bounds.height()}}});
            const QJsonObject out{{"text", *result->selection.text},
                                  {"route", selectionSourceName(result->source)},
                                  {"words", words}};
            std::printf("%s\n", QJsonDocument(out).toJson(QJsonDocument::Compact).constData());
            status = 0;
            app.quit();
        });
    });
    app.exec();
    return status;
}
