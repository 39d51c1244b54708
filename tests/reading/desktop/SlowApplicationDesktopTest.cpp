// An application that answers every accessibility call, slowly: the selection read keeps its time
// budget, and the calls it gave up on still own what they use.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <thread>

#include "reading/desktop/DesktopFixture.h"

using namespace zeto;

namespace {

// Stops and continues a process by turns, so that each of its answers takes about 190 ms: within
// the bus's per-call time-out, yet slow.
class DutyCycle {
public:
    explicit DutyCycle(qint64 pid) : pid_(pid_t(pid)) {}
    ~DutyCycle() { stop(); }
    void start() {
        if (thread_.joinable())
            return;
        thread_ = std::thread([this] {
            while (!stopping_) {
                ::kill(pid_, SIGSTOP);
                std::this_thread::sleep_for(std::chrono::milliseconds(190));
                ::kill(pid_, SIGCONT);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
        ::kill(pid_, SIGCONT);
    }

private:
    pid_t pid_;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

// The desktop's bus, with the application slowed down from the first box asked for on.
class SlowFromTheFirstBox : public accessibility::AccessibilityBus {
public:
    SlowFromTheFirstBox(std::shared_ptr<accessibility::AccessibilityBus> bus, DutyCycle& cycle)
        : bus_(std::move(bus)), cycle_(cycle) {}
    bool isAvailable() override { return bus_->isAvailable(); }
    accessibility::ElementRef focusedTextElement(qint64 pid) override {
        return bus_->focusedTextElement(pid);
    }
    std::optional<accessibility::CharRange> selectedRange(
        const accessibility::ElementRef& e) override {
        return bus_->selectedRange(e);
    }
    std::optional<QString> text(const accessibility::ElementRef& e,
                                accessibility::CharRange r) override {
        return bus_->text(e, r);
    }
    std::optional<qsizetype> characterCount(const accessibility::ElementRef& e) override {
        return bus_->characterCount(e);
    }
    std::optional<QRectF> rangeExtents(const accessibility::ElementRef& e,
                                       accessibility::CharRange r, int waitMs) override {
        cycle_.start();
        return bus_->rangeExtents(e, r, waitMs);
    }
    std::optional<QRectF> extents(const accessibility::ElementRef& e) override {
        return bus_->extents(e);
    }
    QString role(const accessibility::ElementRef& e) override { return bus_->role(e); }
    accessibility::ElementRef parent(const accessibility::ElementRef& e) override {
        return bus_->parent(e);
    }

private:
    std::shared_ptr<accessibility::AccessibilityBus> bus_;
    DutyCycle& cycle_;
};

// A word of 300 letters costs 300 slow calls to box. The read gives up within its budget and
// drops the element; the call still running on the bus's thread must not touch it afterwards
// (the sanitizer build turns such a use into a failure of this test).
TEST(SelectionDesktop, ASlowApplicationCostsTheBoxingBudgetAndNoDroppedElement) {
    ZETO_SKIP_OUTSIDE_TEST_DESKTOP();
    test::Desktop desktop;
    const QString text =
        QStringLiteral("a ") + QString(300, QLatin1Char('b')) + QStringLiteral(" c");
    test::SelectionWindow window(text, 0, int(text.size()));
    ASSERT_TRUE(window.waitReady());
    auto bus = accessibility::makeDesktopAccessibilityBus(250);
    ASSERT_TRUE(desktop.readSelectionOf(window.pid()).text.has_value());

    DutyCycle cycle(window.pid());
    const qint64 pid = window.pid();
    AccessibilitySelectionReader reader(
        std::make_shared<SlowFromTheFirstBox>(bus, cycle), [pid] { return pid; },
        [&] { return desktop.layout(); });
    QElapsedTimer clock;
    clock.start();
    const AccessibleSelection selection = reader.readAccessibleSelection();
    const qint64 ms = clock.elapsed();
    cycle.stop();
    EXPECT_EQ(selection.text, text);
    EXPECT_LT(ms, AccessibilitySelectionReader::kBoxBudgetMs + 1000);

    // Once the application answers at full speed again, whatever the bus's thread still had to
    // do ends: the next read is served.
    ASSERT_TRUE(
        test::waitUntil([&] { return reader.readAccessibleSelection().text == text; }, 30000));
}

}  // namespace
