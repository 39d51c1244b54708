// A kit control freed by a handler of its own signal, as a view that rebuilds in answer to a
// press frees it: the press goes on to its end without touching the freed control (the
// sanitizer build reports any read of it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRToggle.h"

namespace zeto {
namespace {

enum class Press { mouse, space };
enum class Signal { pressed, released, clicked };

struct Case {
    const char* name;
    Press press;
    Signal signal;
};

// Each Case runs once, and that one run puts the button, the chip and the toggle through the same
// press in turn.
class ControlFreedInItsOwnSignal : public ::testing::TestWithParam<Case> {};

// Connects a handler that deletes the control, sends the press, and sends the release only if the
// control is still there. The QPointer turns null when the control is destroyed, so it serves both
// as the guard before the release and as the proof that the handler ran.
template <class Control>
void pressAndFree(const Case& c, Control* control, QWidget& window) {
    QPointer<Control> alive(control);
    // A plain delete, so the control dies while its own signal is still being emitted. deleteLater
    // would put that off until the press was over and test nothing.
    const auto free = [control] { delete control; };
    if (c.signal == Signal::pressed)
        QObject::connect(control, &QAbstractButton::pressed, control, free);
    else if (c.signal == Signal::released)
        QObject::connect(control, &QAbstractButton::released, control, free);
    else
        QObject::connect(control, &QAbstractButton::clicked, control, free);
    window.show();
    // Press, and release what is left.
    if (c.press == Press::mouse) {
        const QPoint centre = control->rect().center();
        QTest::mousePress(control, Qt::LeftButton, {}, centre);
        // With Signal::pressed the control is already gone here. With released or clicked it is
        // still alive, and the release is what frees it.
        if (alive)
            QTest::mouseRelease(control, Qt::LeftButton, {}, centre);
    } else {
        control->setFocus();
        QTest::keyPress(control, Qt::Key_Space);
        if (alive)
            QTest::keyRelease(control, Qt::Key_Space);
    }
    EXPECT_FALSE(alive) << "the handler did not run";
    QApplication::processEvents();
}

TEST_P(ControlFreedInItsOwnSignal, EveryKindOfControl) {
    {
        // The window is the control's parent, and a deleted child leaves its parent's list, so the
        // window's destructor does not free it again.
        QWidget window;
        pressAndFree(GetParam(),
                     new ZRButton(QStringLiteral("Continue"), ZRButtonKind::primary,
                                  ZRButtonSize::regular, &window),
                     window);
    }
    {
        QWidget window;
        auto* chip = new ZRChip(QStringLiteral("All"), false, &window);
        // No layout sizes the control, so it is done by hand. The press then lands at the centre
        // of 80 by 28, which is (39, 13).
        chip->resize(80, 28);
        pressAndFree(GetParam(), chip, window);
    }
    {
        QWidget window;
        auto* toggle = new ZRToggle(QStringLiteral("Reading pane"), &window);
        toggle->resize(300, 40);
        pressAndFree(GetParam(), toggle, window);
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, ControlFreedInItsOwnSignal,
                         ::testing::Values(Case{"MouseClicked", Press::mouse, Signal::clicked},
                                           Case{"MouseReleased", Press::mouse, Signal::released},
                                           Case{"MousePressed", Press::mouse, Signal::pressed},
                                           Case{"SpaceClicked", Press::space, Signal::clicked},
                                           Case{"SpaceReleased", Press::space, Signal::released},
                                           Case{"SpacePressed", Press::space, Signal::pressed}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace zeto
