// A whole screen read one window at a time, and the lines a capture's edges cut left out.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/capture/fake/FakeScreenGrabber.h"
#include "platform/x11/WindowList.h"
#include "recognition/WindowByWindowRecognizer.h"
#include "recognition/WordBoxMapping.h"
#include "recognition/X11ScreenCapturer.h"

using namespace zeto;

namespace {

constexpr qint64 kOwnPID = 4242;

// One entry of the window manager's list.
QVariantMap listed(const QRect& bounds, int layer = x11::WindowLayer::normal, qint64 pid = 100) {
    using namespace x11::WindowListKeys;
    return {{QString::fromLatin1(ownerPID), pid},
            {QString::fromLatin1(x11::WindowListKeys::layer), layer},
            {QString::fromLatin1(x11::WindowListKeys::bounds),
             QVariantMap{{QStringLiteral("X"), bounds.x()},
                         {QStringLiteral("Y"), bounds.y()},
                         {QStringLiteral("Width"), bounds.width()},
                         {QStringLiteral("Height"), bounds.height()}}}};
}

QList<QRect> areas(const QList<CapturedWindow>& windows) {
    QList<QRect> out;
    for (const CapturedWindow& w : windows) out.append(w.area);
    return out;
}

// Records what it is given and answers with the next of its texts, one word per space.
class RecordingRecognizer final : public TextRecognizing {
public:
    QStringList answers;
    QList<CaptureResult> seen;
    QString engineName() const override { return QStringLiteral("recording"); }
    RecognizedText recognize(const CaptureResult& capture) override {
        seen.append(capture);
        const QString text = answers.value(int(seen.size()) - 1);
        RecognizedText out{text, {}};
        int at = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            at = int(text.indexOf(word, at));
            out.words.append({word, {at, int(word.size())}, QRectF(capture.rect.x(), 0, 5, 5)});
            at += int(word.size());
        }
        return out;
    }
};

// Rows of ink, as a line of text shows to the ink map: short dark strokes side by side.
void drawLine(QImage& image, int top, int height) {
    QPainter p(&image);
    for (int x = 10; x < image.width() - 10; x += 4) p.fillRect(x, top, 2, height, Qt::black);
}

TEST(WindowByWindow, TheWindowInFrontFirstThenRowByRowInTheInterfacesDirection) {
    const QRectF display(0, 0, 1280, 800);
    const QRect focused(700, 300, 400, 200), left(20, 100, 500, 300), right(600, 110, 600, 300),
        below(20, 620, 300, 170);
    const QList<QVariantMap> frontToBack{
        listed(QRect(0, 0, 1280, 800), x11::WindowLayer::floating, kOwnPID),  // ours: off screen
        listed(QRect(0, 770, 1280, 30), x11::WindowLayer::dock),              // a panel
        listed(focused),
        listed(QRect(720, 320, 100, 100)),  // hidden behind the focused one
        listed(left),
        listed(right),
        listed(below),
        listed(QRect(0, 0, 1280, 800), x11::WindowLayer::desktop)};
    const QList<CapturedWindow> ltr =
        windowsInReadingOrder(frontToBack, display, kOwnPID, Qt::LeftToRight);
    EXPECT_EQ(areas(ltr), (QList<QRect>{focused, left, right, below}));
    EXPECT_EQ(areas(windowsInReadingOrder(frontToBack, display, kOwnPID, Qt::RightToLeft)),
              (QList<QRect>{focused, right, left, below}));
    ASSERT_EQ(ltr.size(), 4);
    EXPECT_TRUE(ltr[0].covered.isEmpty()) << "our own windows cover nothing";
    EXPECT_TRUE(ltr[1].covered.isEmpty());
    EXPECT_EQ(ltr[2].covered, QList<QRect>{QRect(700, 300, 400, 110)}) << "the focused one";
    EXPECT_EQ(ltr[3].covered, QList<QRect>{QRect(20, 770, 300, 20)}) << "the panel";
    // A window reaching past the display is read where it shows.
    EXPECT_EQ(areas(windowsInReadingOrder({listed(QRect(-100, 50, 400, 100))}, display, kOwnPID,
                                          Qt::LeftToRight)),
              QList<QRect>{QRect(0, 50, 300, 100)});
}

TEST(WindowByWindow, EachWindowIsReadAloneAndTheirTextsFollowOneAnother) {
    auto inner = std::make_shared<RecordingRecognizer>();
    inner->answers = {QStringLiteral("one two"), QStringLiteral("three")};
    WindowByWindowRecognizer recognizer(inner);
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).fillRect(QRect(105, 40, 10, 10), Qt::black);  // the front window's ink
    CaptureResult capture{image, QRectF(1000, 500, 200, 100), 3, QSizeF(200, 100)};
    capture.windows = {{QRect(100, 0, 100, 100), {}},
                       {QRect(0, 0, 120, 100), {QRect(100, 0, 20, 100)}}};
    const RecognizedText text = recognizer.recognize(capture);

    ASSERT_EQ(inner->seen.size(), 2);
    EXPECT_EQ(inner->seen[0].image, image.copy(100, 0, 100, 100));
    EXPECT_EQ(inner->seen[0].rect, mapPixelBox(QRectF(100, 0, 100, 100), 200, 100, capture.rect));
    EXPECT_EQ(inner->seen[0].displayID, 3u);
    // The part the front window covers is blank page in the window behind it.
    const QImage behind = inner->seen[1].image;
    EXPECT_EQ(behind.size(), QSize(120, 100));
    EXPECT_EQ(behind.pixel(108, 45), qRgb(255, 255, 255)) << "the front window's ink read twice";

    EXPECT_EQ(text.string, QStringLiteral("one two\n\nthree"));
    ASSERT_EQ(text.words.size(), 3);
    EXPECT_EQ(text.words[2].range, (TextRange{9, 5}));
    EXPECT_EQ(text.words[2].bounds.x(), inner->seen[1].rect.x()) << "its box as read";

    // One window, or none known: the capture as it is.
    inner->seen.clear();
    capture.windows = {{QRect(0, 0, 200, 100), {}}};
    recognizer.recognize(capture);
    ASSERT_EQ(inner->seen.size(), 1);
    EXPECT_EQ(inner->seen[0].image, image);
}

TEST(WindowByWindow, ALineCutByTheCapturesEdgeIsLeftOutAndAWholeOneKept) {
    struct Case {
        const char* name;
        int topHeight, bottomHeight;
        bool topLeft, bottomLeft;
    };
    for (const Case& c :
         {Case{"both cut", 6, 7, true, true}, Case{"whole lines", 16, 16, false, false},
          Case{"the top cut", 5, 16, true, false}}) {
        SCOPED_TRACE(c.name);
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        drawLine(image, 0, c.topHeight);
        for (const int top : {30, 70, 110, 150}) drawLine(image, top, 16);
        drawLine(image, 200 - c.bottomHeight, c.bottomHeight);
        const QImage out = withoutCutEdgeLines(image);
        EXPECT_EQ(out.pixel(10, 2) == qRgb(255, 255, 255), c.topLeft);
        EXPECT_EQ(out.pixel(10, 198) == qRgb(255, 255, 255), c.bottomLeft);
        EXPECT_EQ(out.pixel(10, 75), qRgb(0, 0, 0)) << "a line inside is kept";

        // A region's capture reaches the recogniser so.
        auto inner = std::make_shared<RecordingRecognizer>();
        WindowByWindowRecognizer(inner).recognize(
            CaptureResult{image, QRectF(0, 0, 300, 200), 1, QSizeF(300, 200)});
        ASSERT_EQ(inner->seen.size(), 1);
        EXPECT_EQ(inner->seen[0].image, out);
    }
}

TEST(WindowByWindow, AWholeDisplaysCaptureCarriesItsWindowsInImagePixels) {
    // A display of 500 x 400 points at two pixels per point, right of a first one, its corner at
    // 500 in the X server's pixels as in points; the windows in the server's pixels.
    QImage pixels(2000, 800, QImage::Format_RGB32);
    pixels.fill(Qt::white);
    const screen::ScreenLayout layout({QRectF(0, 0, 500, 400), QRectF(500, 0, 500, 400)}, 0, {},
                                      {2.0, 2.0});
    X11ScreenCapturer capturer(std::make_shared<FakeScreenGrabber>(pixels, layout));
    QRectF asked;
    capturer.windowsOnDisplay = [&](const QRectF& display) {
        asked = display;
        return QList<CapturedWindow>{{QRect(520, 40, 200, 100), {QRect(620, 40, 100, 20)}},
                                     {QRect(1400, 600, 200, 200), {}}};
    };
    const CaptureResult c = capturer.captureDisplay(2u);
    EXPECT_EQ(asked, QRectF(500, 0, 1000, 800));
    ASSERT_EQ(c.windows.size(), 2);
    EXPECT_EQ(c.windows[0], (CapturedWindow{QRect(20, 40, 200, 100), {QRect(120, 40, 100, 20)}}));
    EXPECT_EQ(c.windows[1].area, QRect(900, 600, 100, 200)) << "cut at the display's edge";
    EXPECT_TRUE(capturer.capture(QRectF(600, 0, 50, 50), 2u).windows.isEmpty()) << "a region";
}

}  // namespace
