#pragma once
// The real desktop of the test run, as the desktop suites use it: Xvfb, a window manager and the
// accessibility bus, and a window of another process that holds a selection. Every test that uses
// it starts with ZETO_SKIP_OUTSIDE_TEST_DESKTOP().
#include <QProcess>
#include <QProcessEnvironment>
#include <memory>

#include "platform/accessibility/AccessibilityBus.h"
#include "platform/x11/linux/XcbDesktop.h"
#include "reading/AccessibilitySelectionReader.h"
#include "reading/CopySelectionFallback.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

namespace zeto::test {

// The selection window, a separate Qt (or GTK) program on the real X display with accessibility on.
class SelectionWindow {
public:
    SelectionWindow(const QString& text, int start, int end, const QString& resourceName = {},
                    bool gtk = false) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("NO_AT_BRIDGE");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env.insert("QT_ACCESSIBILITY", "1");
        if (!resourceName.isEmpty())
            env.insert("RESOURCE_NAME", resourceName);
        process.setProcessEnvironment(env);
        const QStringList args{text, QString::number(start), QString::number(end)};
        if (gtk)
            process.start(
                "/usr/bin/python3",
                QStringList{ZETO_SOURCE_DIR "/tests/reading/helper/gtk_selection_window.py"} +
                    args);
        else
            process.start(ZETO_SELECTION_WINDOW, args);
    }
    ~SelectionWindow() {
        process.kill();
        process.waitForFinished(5000);
    }
    // Gives up at once when the window's program ends without getting ready.
    bool waitReady() {
        test::waitUntil(
            [&] {
                output += process.readAllStandardOutput();
                return output.contains("ready\n") || process.state() == QProcess::NotRunning;
            },
            15000);
        output += process.readAllStandardOutput();
        return output.contains("ready\n");
    }
    // "box START END X Y W H" lines: root coordinates of each selected word.
    QList<std::pair<TextRange, QRectF>> boxes() const {
        QList<std::pair<TextRange, QRectF>> out;
        for (const QByteArray& line : output.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 7 && f[0] == "box")
                out.append({TextRange{f[1].toInt(), f[2].toInt() - f[1].toInt()},
                            QRectF(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt())});
        }
        return out;
    }
    qint64 pid() const { return process.processId(); }
    QProcess process;
    QByteArray output;
};

struct Desktop {
    std::shared_ptr<x11::XcbDesktop> x = std::make_shared<x11::XcbDesktop>();
    std::shared_ptr<accessibility::AccessibilityBus> bus =
        accessibility::makeDesktopAccessibilityBus(800);
    screen::ScreenLayout layout() const { return screen::ScreenLayout({x->rootGeometry()}, 0); }

    // Reads the selection of the application with `pid` until it answers with text, or times out.
    AccessibleSelection readSelectionOf(qint64 pid) const {
        AccessibilitySelectionReader reader(
            bus, [pid] { return pid; }, [this] { return layout(); });
        AccessibleSelection selection;
        test::waitUntil(
            [&] {
                selection = reader.readAccessibleSelection();
                return selection.text.has_value();
            },
            15000);
        return selection;
    }
};

// Copies the selection of `window` with the Copy keystroke; what the fallback handed on.
inline std::optional<QString> copyFrom(Desktop& desktop, SelectionWindow& window) {
    if (!test::waitUntil([&] { return desktop.x->frontWindow().pid == window.pid(); }, 10000))
        return QStringLiteral("(the window never came to the front)");
    CopySelectionFallback copy(desktop.x, desktop.x, desktop.x);
    bool done = false;
    std::optional<QString> text;
    copy.copySelectionWithCommandC([&](std::optional<QString> t) {
        text = t;
        done = true;
    });
    test::waitUntil([&] { return done; }, 10000);
    return text;
}

}  // namespace zeto::test
