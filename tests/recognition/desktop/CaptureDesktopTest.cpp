// Screen capture, recognition and the region selector on the test desktop (Xvfb with openbox).
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "TestPages.h"
#include "platform/capture/ScreenGrabber.h"
#include "recognition/LocalTextRecognizerFactory.h"
#include "recognition/OCRError.h"
#include "recognition/X11ScreenCapturer.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// A helper program on the real display; stopped by its own id when the test ends.
class Helper {
public:
    // The environment is inherited whole except for the platform name, so the helper draws on the
    // X display whatever platform the test itself uses. A program that fails to start shows up
    // only later, as a nextLine() that returns nullopt.
    explicit Helper(const QString& program, const QStringList& arguments) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(env);
        process_.start(program, arguments);
    }
    // The wait after kill() gives the helper up to five seconds to be gone, so its window does not
    // linger on the screen that the next helper shares.
    ~Helper() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // Waits for a line of output, with a deadline.
    std::optional<QString> nextLine(int timeoutMs = 10000) {
        if (!test::waitUntil(
                [&] {
                    output_ += QString::fromUtf8(process_.readAllStandardOutput());
                    return output_.contains(QLatin1Char('\n'));
                },
                timeoutMs))
            return std::nullopt;
        // Only the first line is taken. If "ready" and "cancelled" arrive in one read, this call
        // returns "ready" and the next finds "cancelled" still in output_.
        const qsizetype end = output_.indexOf(QLatin1Char('\n'));
        const QString line = output_.left(end);
        output_.remove(0, end + 1);
        return line;
    }

private:
    QProcess process_;
    QString output_;
};

// One call can chain several commands, which xdotool runs in order. A timeout or a nonzero exit
// code gives false.
bool xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    return p.waitForFinished(10000) && p.exitCode() == 0;
}

const QPoint kWindowAt(150, 120);

// An English and a Hebrew line on one page make a single capture cover both scripts and both
// reading directions.
test::TestPage shownPage() {
    return test::renderPage(
        QSize(640, 150), 26,
        {test::PageLine{{"Listen", "while", "you", "read"}, 55, 20, false},
         test::PageLine{{QString::fromUtf16(u"שלום"), QString::fromUtf16(u"לכל"),
                         QString::fromUtf16(u"הקוראים")},
                        115,
                        620,
                        true}});
}

TEST(CaptureOnTheDesktop, ARegionIsCapturedPixelForPixelAndItsWordsComeBackWhereTheyWere) {
    const test::TestPage page = shownPage();
    const QString imagePath = test::privateRoot() + QStringLiteral("/shown.png");
    ASSERT_TRUE(page.image.save(imagePath));
    Helper window(QStringLiteral(ZETO_IMAGE_WINDOW),
                  {imagePath, QString::number(kWindowAt.x()), QString::number(kWindowAt.y())});
    ASSERT_EQ(window.nextLine(), QStringLiteral("ready"));

    const std::shared_ptr<ScreenGrabber> grabber = makeX11ScreenGrabber();
    const screen::ScreenLayout layout = grabber->layout();
    // Global y is measured upwards from the bottom of the primary screen: the window spans 120 to
    // 270 from the top, so its global y is the screen height minus 270.
    const QRectF global = layout.toGlobal(QRectF(kWindowAt, QSizeF(page.image.size())));
    X11ScreenCapturer capturer(grabber);
    CaptureResult capture;
    const QImage expected = page.image.convertToFormat(QImage::Format_RGB32);
    // The helper reports "ready" from its paint event, which can be before the pixels are on the
    // screen, so captures repeat until one matches. Both sides are RGB32 because QImage equality
    // also compares formats. The matching capture stays in the outer variable for the checks
    // below.
    ASSERT_TRUE(test::waitUntil([&] {
        capture = capturer.capture(global, std::nullopt);
        return capture.image.convertToFormat(QImage::Format_RGB32) == expected;
    })) << "the capture never matched the window";
    EXPECT_EQ(capture.rect, global);
    EXPECT_EQ(capture.displayID, 1u);
    EXPECT_EQ(capture.pixelSize, QSizeF(640, 150));

    const RecognizedText text = makeLocalTextRecognizer()->recognize(capture);
    ASSERT_EQ(text.words.size(), page.words.size()) << text.string.toStdString();
    for (int i = 0; i < page.words.size(); ++i) {
        EXPECT_EQ(text.words[i].text, page.words[i].text);
        // A word's box is relative to the image, so it is moved to the window's place before
        // conversion: a left edge at 20 is expected at 170, and 167 to 173 passes.
        const QRectF want = layout.toGlobal(QRectF(page.words[i].box.translated(kWindowAt)));
        const QRectF got = text.words[i].bounds;
        EXPECT_LE(std::abs(got.left() - want.left()), 3) << i;
        EXPECT_LE(std::abs(got.right() - want.right()), 3) << i;
        EXPECT_LE(std::abs(got.top() - want.top()), 3) << i;
        EXPECT_LE(std::abs(got.bottom() - want.bottom()), 3) << i;
    }
}

TEST(CaptureOnTheDesktop, AWholeEmptyScreenHasNoText) {
    const std::shared_ptr<ScreenGrabber> grabber = makeX11ScreenGrabber();
    const QRectF desktop = grabber->layout().primaryDesktopFrame();
    QImage blank(desktop.size().toSize(), QImage::Format_RGB32);
    blank.fill(QColor(0xFA, 0xFA, 0xF7));
    const QString imagePath = test::privateRoot() + QStringLiteral("/blank.png");
    ASSERT_TRUE(blank.save(imagePath));
    Helper window(QStringLiteral(ZETO_IMAGE_WINDOW),
                  {imagePath, QStringLiteral("0"), QStringLiteral("0")});
    ASSERT_EQ(window.nextLine(), QStringLiteral("ready"));
    X11ScreenCapturer capturer(grabber);
    CaptureResult capture;
    ASSERT_TRUE(test::waitUntil([&] {
        capture = capturer.captureDisplay(std::nullopt);
        // A single pixel in the page's colour is taken as the sign that the blank window has
        // reached the screen.
        return capture.image.pixel(640, 400) == blank.pixel(0, 0);
    }));
    EXPECT_EQ(capture.rect, QRectF(QPointF(0, 0), desktop.size()));
    EXPECT_EQ(capture.image.size(), desktop.size().toSize());
    try {
        // Recognition has to throw here; a normal return reaches ADD_FAILURE.
        makeLocalTextRecognizer()->recognize(capture);
        ADD_FAILURE() << "text on an empty screen";
    } catch (const OCRError& e) {
        EXPECT_EQ(e.kind(), OCRError::Kind::noText);
    }
}

TEST(RegionSelectorOnTheDesktop, ADragReturnsItsRectangleInGlobalCoordinates) {
    const double height = makeX11ScreenGrabber()->layout().primaryHeight();
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("he")}) {
        Helper selector(QStringLiteral(ZETO_REGION_SELECT), {language});
        ASSERT_EQ(selector.nextLine(), QStringLiteral("ready"));
        // The button stays down through two moves, so the selection grows before its final corner.
        // From (300, 200) to (500, 350) is 200 by 150, and the bottom edge at 350 becomes height -
        // 350: on a screen 800 high, y is 450.
        ASSERT_TRUE(xdotool({"mousemove", "300", "200", "mousedown", "1", "mousemove", "420", "260",
                             "mousemove", "500", "350", "mouseup", "1"}));
        EXPECT_EQ(selector.nextLine(), QStringLiteral("rect 300 %1 200 150").arg(height - 350))
            << language.toStdString();
    }
}

TEST(RegionSelectorOnTheDesktop, EscapeAndAClickCancel) {
    {
        Helper selector(QStringLiteral(ZETO_REGION_SELECT), {QStringLiteral("en")});
        ASSERT_EQ(selector.nextLine(), QStringLiteral("ready"));
        ASSERT_TRUE(
            xdotool({"mousemove", "300", "200", "mousedown", "1", "mousemove", "400", "300"}));
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_EQ(selector.nextLine(), QStringLiteral("cancelled"));
        // Escape came while the button was held, so it is released here; otherwise the X server
        // would still count it as pressed when the next selector opens.
        xdotool({"mouseup", "1"});
    }
    {
        Helper selector(QStringLiteral(ZETO_REGION_SELECT), {QStringLiteral("en")});
        ASSERT_EQ(selector.nextLine(), QStringLiteral("ready"));
        // A press and release on one spot spans no area and has to count as a cancel, not as an
        // empty rectangle.
        ASSERT_TRUE(xdotool({"mousemove", "600", "400", "click", "1"}));
        EXPECT_EQ(selector.nextLine(), QStringLiteral("cancelled"));
    }
}

}  // namespace
