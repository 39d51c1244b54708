/*
 * Checks the floating player's arithmetic first and then real widgets. Speed multipliers must
 * survive conversion to a speech rate and back, and drop positions must snap to the expected
 * anchor inside the screen. The widget checks fade out a panel whose host is released, and probe
 * which child lies under given points of the player. They depend on a running Qt application,
 * because events, layouts and animations must be processed. The section combines these results
 * with the speed readout and the voice routing scenarios.
 */
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <memory>

#include "designkit/ZRMotion.h"
#include "designkit/ZRSpeedControl.h"
#include "diagnostics/ConsoleOutput.h"
#include "diagnostics/SelfTestSections.h"
#include "foundation/Format.h"
#include "foundation/SpeechRate.h"
#include "platform/defaults/fake/MemoryDefaults.h"
#include "player/PanelBackgroundView.h"
#include "player/PlaybackController.h"
#include "player/PlayerPillControls.h"
#include "player/PlayerPlacement.h"
#include "speech/SpeedFormat.h"
#include "windows/FloatingHostingView.h"
#include "windows/FloatingPanel.h"
#include "windows/FloatingPanelHost.h"

namespace zeto {

namespace {

QString verdict(bool ok) {
    return ok ? QStringLiteral("ok") : QStringLiteral("FAIL");
}

// A number as the default text of a double: "2.0", "0.5", "3.94".
QString number(double value) {
    // Whole numbers get one forced decimal, so 2 prints as "2.0". Others use 15 significant
    // digits, which prints 3.94 without the binary rounding tail.
    if (std::floor(value) == value)
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', 15);
}

QString point(const QPointF& p) {
    return QStringLiteral("(%1, %2)").arg(number(p.x()), number(p.y()));
}

// Runs the current loop in steps until `done` holds or `ms` passed.
bool pumpUntil(const std::function<bool()>& done, int ms) {
    // The condition is tested between steps of about 50 ms, so the wait can overrun the deadline
    // by one step. It is evaluated once more at the end, so a condition met during the last step
    // still counts.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        // The loop is the timer's context object, so the quit call cannot reach a loop that has
        // already been destroyed.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

}  // namespace

// Converts each multiplier to the rate for its engine, reads it back through SpeedFormat, and
// requires the same number and a rate within the allowed speech range.
bool checkSpeedRoundTrip() {
    struct Row {
        TTSEngineKind engine;
        QList<double> multipliers;
        double upper;
    };
    const Row rows[] = {
        {TTSEngineKind::onDevice, {0.5, 0.8, 1.0, 1.2, 1.5, 2.0, 2.5, 3.0, 3.9}, 3.94},
        {TTSEngineKind::cloudMedium, {0.5, 0.8, 1.0, 1.2, 1.5, 2.0}, 2.0},
        {TTSEngineKind::cloudBest, {0.5, 1.0, 2.0}, 2.0},
    };
    bool ok = true;
    for (const Row& row : rows) {
        // Cloud engines scale the default rate linearly after clamping to 0.5 through 2.0, while
        // the on-device engine has its own conversion. A cloud multiplier of 1.2 therefore becomes
        // 1.2 times the default rate and must read back as 1.2.
        const bool cloud = row.engine != TTSEngineKind::onDevice;
        for (const double m : row.multipliers) {
            // The rates the player applies for the multiplier.
            const float rate =
                cloud ? defaultSpeechRate * float(std::clamp(m, 0.5, 2.0)) : avSpeechRate(m);
            const double back = SpeedFormat::multiplier(row.engine, rate);
            // The rate is a float, so the trip back is compared within 0.001 rather than exactly.
            const bool passes = std::abs(back - m) < 0.001 && rate >= minimumSpeechRate &&
                                rate <= maximumSpeechRate && (!cloud || rate > 0);
            if (!passes) {
                ok = false;
                printLine(formatted(QStringLiteral("  FAIL %@ %.2f× → rate %.3f → %.3f×"),
                                    {rawValue(row.engine), m, double(rate), back}));
            }
        }
        // The default rate must read as 1× for each engine, or an untouched setting would be shown
        // as a changed speed.
        const double neutral = SpeedFormat::multiplier(row.engine, defaultSpeechRate);
        if (std::abs(neutral - 1) > 0.001) {
            ok = false;
            printLine(QStringLiteral("  FAIL ") + rawValue(row.engine) +
                      QStringLiteral(": range ") + number(0.5) + QStringLiteral("...") +
                      number(row.upper) + QStringLiteral(" or default ") + number(neutral));
        }
    }
    printLine(QStringLiteral("  multiplier → rate → multiplier, every engine: ") + verdict(ok));
    return ok;
}

// Uses a screen area whose y grows upward: it spans 25 to 875, a drop at y 120 belongs to the
// bottom edge and one at y 820 to the top.
bool checkAnchorSnapping() {
    const QRectF visible(0, 25, 1440, 850);
    const QSizeF panel(400, 80);
    const std::pair<QPointF, PlayerAnchor> drops[] = {
        {{700, 120}, PlayerAnchor::bottom},
        {{1300, 820}, PlayerAnchor::topRight},
        {{60, 450}, PlayerAnchor::left},
        {{1200, 90}, PlayerAnchor::bottomRight},
    };
    bool ok = true;
    for (const auto& [drop, expected] : drops) {
        // The drop point is the centre of the panel, so half its size is subtracted to get the
        // corner. A drop at (700, 120) gives a frame starting at (500, 80).
        const QRectF frame(drop - QPointF(200, 40), panel);
        const PlayerAnchor found = PlayerPlacement::nearestAnchor(frame, visible);
        if (found != expected) {
            ok = false;
            printLine(QStringLiteral("  FAIL dropped at ") + point(drop) +
                      QStringLiteral(" snapped to ") + rawValue(found) +
                      QStringLiteral(", expected ") + rawValue(expected));
        }
    }
    for (const PlayerAnchor anchor : allPlayerAnchors()) {
        const QRectF placed(PlayerPlacement::origin(anchor, panel, visible, 24), panel);
        if (!visible.contains(placed)) {
            ok = false;
            printLine(QStringLiteral("  FAIL ") + rawValue(anchor) +
                      QStringLiteral(" puts the player outside the screen: (%1, %2, %3, %4)")
                          .arg(number(placed.x()), number(placed.y()), number(placed.width()),
                               number(placed.height())));
        }
    }
    ok =
        ok && PlayerPlacement::origin(PlayerAnchor::bottom, panel, visible, 24) == QPointF(520, 49);
    printLine(QStringLiteral("  snapping picks the nearest corner and stays on screen: ") +
              verdict(ok));
    return ok;
}

bool checkFadedCardOrderedOut() {
    auto host = std::make_unique<FloatingPanelHost>(new QLabel(QStringLiteral("fade")), false);
    host->show();
    // A guarded pointer, because the panel may be deleted once its host is released; it then reads
    // as null instead of dangling.
    QPointer<FloatingPanel> panel = host->panel();
    const bool shown = panel->isVisible();
    bool ignored = false;
    if (shown) {
        // Hidden the way floating panels hide; the completion keeps the panel's state alive.
        const int generation = host->generation() + 1;
        // The new generation is stored before the animation starts, so the completion created
        // below carries the same number as the host.
        host->setGeneration(generation);
        panel->setIgnoresMouseEvents(true);
        FloatingPanel* target = panel.data();
        ZRMotion::animate(
            ZRMotion::Curve::standard,
            [target](ZRMotion::Context& context) { context.animate(target, "windowOpacity", 0.0); },
            host->orderOutCompletion(generation));
        // Read before the host is released, while the panel is certain to be there.
        ignored = panel->ignoresMouseEvents();
    }
    // Releasing the host right after starting the fade is the point of the check: the panel must
    // still disappear without it.
    host.reset();
    // Either a deleted or a hidden panel counts as gone. The test of shown comes first, so a panel
    // that never appeared fails at once instead of waiting 1.5 seconds.
    const bool gone =
        shown && pumpUntil([&] { return panel.isNull() || !panel->isVisible(); }, 1500);
    const bool ok = shown && ignored && gone;
    printLine(QStringLiteral("  a card faded out and released is ordered out: ") + verdict(ok));
    return ok;
}

// Builds a player with its own in-memory defaults, so stored settings are not touched, and asks Qt
// which child lies at chosen points.
bool checkPlayerHitTesting() {
    MemoryDefaults defaults;
    PlaybackController player(defaults);
    player.makePanel();
    player.setScale(1.0, false);
    player.setPlaybackState(true, false, true);
    player.show();
    player.model().setProgress(0.4);
    player.fitPanel();
    QCoreApplication::processEvents();

    FloatingHostingView* host = player.hostingView();
    QWidget* window = host ? host->window() : nullptr;
    QWidget* superview = host ? host->parentWidget() : nullptr;
    // The probes need the hosting view, its window and its parent. The player is hidden on this
    // path too, so a failure leaves no panel on screen.
    if (!host || !window || !superview) {
        printLine(QStringLiteral("  FAIL no player to hit-test"));
        player.hide();
        return false;
    }
    // Forces pending geometry to be applied now, because childAt answers from the current child
    // positions.
    host->layout()->activate();
    // A probe at a point of the hosting view: the view hit there.
    const auto probe = [&](const QPointF& p) { return host->childAt(p.toPoint()); };
    const qreal w = host->width();
    const qreal maxY = host->height();
    bool progress = true;
    // Scans 16 rows, from 11 to 26 units above the bottom edge and 30% across, and stops at the
    // first row that misses the drag view.
    for (int dy = 11; dy <= 26 && progress; ++dy)
        progress = qobject_cast<PlayerDragView*>(probe({0.3 * w, maxY - dy})) != nullptr;
    QWidget* pinched = probe({0.3 * w, maxY - 14});
    bool pinch = false;
    // Climbs from the widget that was hit to its ancestors until the host is found. If nothing was
    // hit, the loop does not run and the result stays false.
    for (QWidget* v = pinched; v && !pinch; v = v->parentWidget()) pinch = v == host;
    bool chip = false;
    // If the speed chip has no recorded frame, the result stays false and the whole check fails.
    if (player.model().chipFrames.contains(PlayerChip::speed)) {
        QWidget* hit = probe(player.model().chipFrames.value(PlayerChip::speed).center());
        chip = !qobject_cast<PlayerDragView*>(hit);
    }
    const auto* panel = qobject_cast<FloatingPanel*>(window);
    // A window that is not a FloatingPanel is treated as movable, which fails the check.
    // Background dragging must be off so that presses go to the drag view.
    const bool movable = !panel || panel->isMovableByWindowBackground();
    const bool ok = progress && pinch && chip && !movable;
    const auto flag = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    QString line = QStringLiteral(
        "  presses outside the controls reach the drag view, controls keep theirs: ");
    line += ok ? QStringLiteral("ok")
               : QStringLiteral("FAIL (movable %1, progress %2, chip %3, pinch %4)")
                     .arg(flag(movable), flag(progress), flag(chip), flag(pinch));
    printLine(line);
    player.hide();
    return ok;
}

bool runFloatingPlayerSection() {
    printLine(QStringLiteral(u"\n── Floating player ") + QString(36, QChar(0x2500)));
    // Each check is stored before the results are combined; calling them inside one && chain would
    // skip those after the first failure.
    const bool speed = checkSpeedRoundTrip();
    const bool snapping = checkAnchorSnapping();
    // The expected text is wrapped in U+2066 and U+2069, the left-to-right isolate and its end, so
    // the number and the × sign keep their order inside right-to-left text.
    bool control = ZRSpeedControl::readout(2.0) ==
                   QChar(0x2066) + SpeedFormat::multiplierText(2.0) + QChar(0x00D7) + QChar(0x2069);
    if (control)
        control = ZRSpeedControl::readout(1.25) ==
                  QChar(0x2066) + SpeedFormat::multiplierText(1.25) + QChar(0x00D7) + QChar(0x2069);
    printLine(QStringLiteral("  speed control uses SpeedFormat: ") + verdict(control));
    const bool fade = checkFadedCardOrderedOut();
    const bool hits = checkPlayerHitTesting();
    const bool routing = runVoiceRoutingScenarios();
    return speed && snapping && control && fade && hits && routing;
}

}  // namespace zeto
