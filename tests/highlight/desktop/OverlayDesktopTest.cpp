// The overlay on a real X display: where its mark lands, and that the text under it stays readable
// with a compositing manager (picom, started here) and without one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "designkit/ZRColor.h"
#include "highlight/HighlightView.h"
#include "platform/screen/ScreenCoordinates.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

bool installed(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

QProcessEnvironment environmentFor(const QString& display) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
}

// The overlay helper on a display, one command at a time.
class OverlayWindow {
public:
    explicit OverlayWindow(const QString& display) {
        process_.setProcessEnvironment(environmentFor(display));
        process_.start(ZETO_OVERLAY_WINDOW, QStringList{});
    }
    ~OverlayWindow() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    bool ready() { return reply() == "ready"; }
    QByteArray send(const QString& command) {
        process_.write(command.toUtf8() + '\n');
        return reply();
    }
    QImage grab() {
        const QString path = test::privateRoot() + QStringLiteral("/grab-%1.png").arg(++grabs_);
        if (send("grab " + path) != "ok")
            return {};
        return QImage(path).convertToFormat(QImage::Format_RGB32);
    }
    static QString box(const QRectF& r) {
        return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

private:
    QByteArray reply() {
        QByteArray line;
        bool got = false;
        test::waitUntil(
            [&] {
                if (got)
                    return true;
                if (!process_.canReadLine())
                    process_.waitForReadyRead(50);
                if (!process_.canReadLine())
                    return false;
                line = process_.readLine().trimmed();
                got = true;
                return true;
            },
            15000);
        return line;
    }
    QProcess process_;
    int grabs_ = 0;
};

// A program the test starts and stops by its PID.
class Service {
public:
    Service(const QString& program, const QStringList& args, const QString& display) {
        process_.setProcessEnvironment(environmentFor(display));
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, args);
    }
    ~Service() {
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }
    bool started() { return process_.waitForStarted(5000); }

private:
    QProcess process_;
};

// An X server of the test's own, two 1280 × 800 screens side by side, the primary on the right.
class TwoScreenDisplay {
public:
    TwoScreenDisplay() {
        const QString file = test::privateRoot() + QStringLiteral("/display");
        QFile::remove(file);
        server_.start("/bin/sh", {"-c",
                                  "exec Xvfb -displayfd 3 -screen 0 2560x800x24 -nolisten "
                                  "tcp -noreset 3>'" +
                                      file + "'"});
        test::waitUntil([&] { return QFileInfo(file).size() > 0; }, 10000);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return;
        display = QStringLiteral(":") + QString::fromLatin1(f.readAll().trimmed());
        const auto xrandr = [&](const QStringList& args) {
            QProcess p;
            p.setProcessEnvironment(environmentFor(display));
            p.start("xrandr", args);
            return p.waitForFinished(10000) && p.exitCode() == 0;
        };
        ok = xrandr({"--setmonitor", "left", "1280/300x800/200+0+0", "none"}) &&
             xrandr({"--setmonitor", "*right", "1280/300x800/200+1280+0", "screen"});
    }
    ~TwoScreenDisplay() {
        server_.terminate();
        server_.waitForFinished(5000);
    }
    QString display;
    bool ok = false;

private:
    QProcess server_;
};

// The bounding box of the pixels that differ between two shots.
QRect changedBox(const QImage& before, const QImage& after) {
    QRect box;
    for (int y = 0; y < after.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        const QRgb* b = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        for (int x = 0; x < after.width(); ++x)
            if (a[x] != b[x])
                box = box.united(QRect(x, y, 1, 1));
    }
    return box;
}

struct Inside {
    QColor darkest, lightest;
    double contrast() const { return contrastRatio(darkest, lightest); }
};

Inside pixelsInside(const QImage& image, const QRect& r) {
    Inside in{Qt::white, Qt::black};
    double low = 2, high = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const double l = relativeLuminance(c);
            if (l < low) {
                low = l;
                in.darkest = c;
            }
            if (l > high) {
                high = l;
                in.lightest = c;
            }
        }
    return in;
}

bool within(const QRect& a, const QRectF& b, qreal tolerance) {
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.x() + a.width() - b.right()) <= tolerance &&
           std::abs(a.y() + a.height() - b.bottom()) <= tolerance;
}

struct Marked {
    QRect mark;
    Inside inside;
    QImage shot;
};

// Shows the word at `global` over readable text and returns what the screen shows there. The
// composited screen follows the paint a little later, so the shot is taken until it settles.
Marked showWord(OverlayWindow& window, const screen::ScreenLayout& layout, const QRectF& global,
                const QString& name) {
    EXPECT_EQ(window.send("backdrop " + OverlayWindow::box(global) + " Readable"), "ok");
    EXPECT_EQ(window.send("clear"), "ok");
    EXPECT_EQ(window.send("present " + OverlayWindow::box(global)), "ok");
    // The compositor may still be painting the backdrop: the shot to compare with is one that
    // the next few shots repeat.
    QImage before = window.grab();
    int repeats = 0;
    test::waitUntil(
        [&] {
            const QImage again = window.grab();
            repeats = again == before ? repeats + 1 : 0;
            before = again;
            return repeats >= 3;
        },
        5000);
    EXPECT_EQ(window.send("move " + OverlayWindow::box(global)), "ok");
    const QRectF expected = layout.toDesktop(HighlightView::grown(global));
    Marked out;
    bool landed = false;
    test::waitUntil(
        [&] {
            if (!landed) {
                out.shot = window.grab();
                out.mark = changedBox(before, out.shot);
                landed = within(out.mark, expected, 2);
            }
            return landed;
        },
        5000);
    // Kept in the build folder for a person to look at.
    const QString folder = QStringLiteral(ZETO_BINARY_DIR "/renders");
    QDir().mkpath(folder);
    out.shot.save(folder + "/" + name + ".png");
    const QRect interior = expected.adjusted(6, 5, -6, -5).toAlignedRect();
    out.inside = pixelsInside(out.shot, interior);
    EXPECT_TRUE(within(out.mark, expected, 2))
        << "mark at " << out.mark.x() << "," << out.mark.y() << " " << out.mark.width() << "x"
        << out.mark.height() << ", expected " << expected.x() << "," << expected.y() << " "
        << expected.width() << "x" << expected.height();
    return out;
}

}  // namespace

class OverlayDesktop : public ::testing::Test {
protected:
    void SetUp() override { ZETO_SKIP_OUTSIDE_TEST_DESKTOP(); }
    // The shared test display: one 1280 × 800 screen, primary.
    screen::ScreenLayout layout{{QRectF(0, 0, 1280, 800)}, 0};
};

TEST_F(OverlayDesktop, WithoutACompositorTheMarkLeavesTheWordUntouched) {
    OverlayWindow window(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(window.ready());
    ASSERT_EQ(window.send("compositing"), "no");
    const Marked m = showWord(window, layout, QRectF(300, 420, 220, 48), "overlay-shaped");
    // Inside the ring the other application's pixels are as they were: black text on white.
    EXPECT_EQ(m.inside.lightest, QColor(Qt::white));
    EXPECT_GE(m.inside.contrast(), 15);
}

TEST_F(OverlayDesktop, WithACompositorTheFillsAreTranslucentAndTheTextReadable) {
    ZETO_NEEDS(installed("picom"), "picom");
    Service picom("picom", {"--backend", "xrender", "--config", "/dev/null"},
                  qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(picom.started()) << "picom could not start";
    OverlayWindow window(qEnvironmentVariable("DISPLAY"));
    ASSERT_TRUE(window.ready());
    ASSERT_TRUE(test::waitUntil([&] { return window.send("compositing") == "yes"; }, 10000));
    const Marked m = showWord(window, layout, QRectF(300, 420, 220, 48), "overlay-composited");
    // The paper is tinted by the word fill, and the text still reads through it.
    EXPECT_NE(m.inside.lightest, QColor(Qt::white));
    EXPECT_GT(m.inside.lightest.red(), m.inside.lightest.blue() + 40);
    EXPECT_GE(m.inside.contrast(), 4.5);
}

TEST_F(OverlayDesktop, OnTwoScreensThePrimaryOnTheRightTheMarkLandsOnEither) {
    ZETO_NEEDS(installed("Xvfb") && installed("xrandr"), "Xvfb and xrandr");
    TwoScreenDisplay two;
    ASSERT_TRUE(two.ok) << "no second X server with two screens";
    OverlayWindow window(two.display);
    ASSERT_TRUE(window.ready());
    // Desktop: left screen 0..1280, primary 1280..2560; global x is 0 at the primary's left edge.
    const screen::ScreenLayout layout({QRectF(1280, 0, 1280, 800), QRectF(0, 0, 1280, 800)}, 0);
    const Marked left =
        showWord(window, layout, QRectF(-1000, 300, 200, 40), "overlay-two-screens-left");
    EXPECT_GE(left.inside.contrast(), 15);
    const Marked right =
        showWord(window, layout, QRectF(100, 600, 200, 40), "overlay-two-screens-primary");
    EXPECT_GE(right.inside.contrast(), 15);
}
