#pragma once
#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QVariant>
#include <functional>

class QVariantAnimation;
class QParallelAnimationGroup;

namespace zeto {

namespace ZRMotion {

enum class Curve { quick, standard, gentle, spring, travel };

struct Timing {
    int durationMs = 0;
    QEasingCurve easing;
    bool isSpring = false;
};

// The animation a widget's own change uses; under reduced motion every curve is 120 ms linear.
Timing declarative(Curve curve, bool reduceMotion);
// An animation group's timing (windows, panels); under reduced motion its duration is 0.
Timing group(Curve curve, bool reduceMotion);

// What `changes` receives: property animations added here run together with the curve's timing.
class Context {
public:
    Context(QParallelAnimationGroup* group, int durationMs, QEasingCurve easing,
            bool allowsImplicitAnimation);
    int duration() const { return durationMs_; }
    const QEasingCurve& easing() const { return easing_; }
    bool allowsImplicitAnimation() const { return allowsImplicitAnimation_; }
    // Animates a property to `to`; with a duration of 0 the property is set at once.
    void animate(QObject* target, const QByteArray& property, const QVariant& to);

private:
    QParallelAnimationGroup* group_;
    int durationMs_;
    QEasingCurve easing_;
    bool allowsImplicitAnimation_;
};

// Runs an animation group with the curve under the kit's reduced-motion state. `completion`
// (may be empty) runs once when the group ends, also when the changes happened at once.
void animate(Curve curve, const std::function<void(Context&)>& changes,
             std::function<void()> completion = {});

}  // namespace ZRMotion

// A value a widget draws with that moves to each new target along a curve (the kit's animation
// keyed on a value: callers set a new target only when the keyed value changes).
class ZRAnimatedValue : public QObject {
    Q_OBJECT
public:
    ZRAnimatedValue(QWidget* owner, ZRMotion::Curve curve, const QVariant& initial);
    QVariant value() const { return value_; }
    QColor color() const { return value_.value<QColor>(); }
    double real() const { return value_.toDouble(); }
    // Moves to `target`, animated when `animated`, else at once.
    void setTarget(const QVariant& target, bool animated = true);
    bool isRunning() const;
    // The running animation's timing (for tests).
    int lastDurationMs() const { return lastDurationMs_; }
    QEasingCurve::Type lastEasing() const { return lastEasing_; }

private:
    QWidget* owner_;
    ZRMotion::Curve curve_;
    QVariant value_;
    QVariant target_;
    QVariantAnimation* animation_;
    int lastDurationMs_ = 0;
    QEasingCurve::Type lastEasing_ = QEasingCurve::Linear;
};

}  // namespace zeto
