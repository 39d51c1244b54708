#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <atomic>
#include <thread>

#include "recognition/OwnWindowsAside.h"
#include "support/TestEnvironment.h"

using namespace zeto;

namespace {

// A top-level window shown at a place of the desktop.
std::unique_ptr<QWidget> shownAt(const QRect& geometry) {
    auto window = std::make_unique<QWidget>();
    window->setGeometry(geometry);
    window->show();
    return window;
}

TEST(OwnWindowsAside, WindowsOverTheAreaStepAsideAndComeBackWhereTheyWere) {
    auto over = shownAt(QRect(100, 100, 200, 120));
    auto elsewhere = shownAt(QRect(700, 500, 100, 80));
    const QRect before = over->geometry();
    std::unique_ptr<QWidget> meanwhile;
    {
        const std::shared_ptr<OwnWindowsAside> aside =
            OwnWindowsAside::takeOff(QRectF(0, 0, 400, 300));
        EXPECT_FALSE(over->isVisible());
        EXPECT_TRUE(elsewhere->isVisible()) << "a window away from the area stays";
        EXPECT_EQ(aside->windows(), QList<std::uint32_t>{std::uint32_t(over->internalWinId())});
        // One that comes up meanwhile is held off the screen until the capture ends.
        meanwhile = shownAt(QRect(50, 50, 100, 100));
        EXPECT_TRUE(meanwhile->testAttribute(Qt::WA_DontShowOnScreen));
    }
    EXPECT_TRUE(over->isVisible());
    EXPECT_EQ(over->geometry(), before);
    EXPECT_TRUE(meanwhile->isVisible());
    EXPECT_FALSE(meanwhile->testAttribute(Qt::WA_DontShowOnScreen));
}

TEST(OwnWindowsAside, FromACaptureThreadThroughTheMainThreadWithADeadline) {
    auto over = shownAt(QRect(100, 100, 200, 120));
    // Answered: hidden while the capture holds it, back once it lets go.
    std::atomic<bool> hidden{false}, released{false};
    std::thread capture([&] {
        std::shared_ptr<OwnWindowsAside> aside = OwnWindowsAside::takeOff(QRectF(0, 0, 400, 300));
        hidden = !aside->windows().isEmpty();
        aside.reset();
        released = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return released.load(); }, 5000));
    capture.join();
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(test::waitUntil([&] { return over->isVisible(); }, 5000)) << "put back";

    // Unanswered (the main thread busy, as when quitting): nothing is hidden, then or later.
    std::shared_ptr<OwnWindowsAside> late;
    std::thread waiting([&] { late = OwnWindowsAside::takeOff(QRectF(0, 0, 400, 300), 50); });
    waiting.join();
    EXPECT_TRUE(late->windows().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(over->isVisible());
}

}  // namespace
