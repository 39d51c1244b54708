/*
 * Turns a curve into a duration and an easing, and moves properties or drawn values with them. The
 * free animate fills a parallel group through the Context it lends to the caller's function, then
 * starts the group, which is deleted once it has finished. ZRAnimatedValue instead keeps one
 * value, moves it towards a target and repaints its owner on the way. Both read the reduced-motion
 * state when a movement begins, so a later change of that state does not touch a running one.
 */
#include "designkit/ZRMotion.h"

#include <QParallelAnimationGroup>
#include <QPointer>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <cmath>

#include "designkit/ZRAppearance.h"

namespace zeto {
namespace ZRMotion {
namespace {

int durationOf(Curve curve) {
    switch (curve) {
        case Curve::quick:
            return 120;
        case Curve::standard:
            return 200;
        case Curve::gentle:
        case Curve::spring:
            return 320;
        case Curve::travel:
            return 640;
    }
    return 200;
}

// A damped spring of the given response (period) and damping fraction, settling to 1.
qreal springProgress(qreal t) {
    // The length equals two periods, and declarative has to run the spring for the same 640 ms, or
    // it would play at another speed. At t = 1 the decay is about 0.00003, so the last frame lies
    // practically on 1 and nothing jumps. The damping must stay below 1, or wd becomes zero or not
    // a number.
    constexpr double response = 0.32, damping = 0.82,
                     settle = 0.64;  // settle: the animation's length
    const double omega = 2 * M_PI / response;
    const double time = t * settle;
    const double decay = std::exp(-damping * omega * time);
    const double wd = omega * std::sqrt(1 - damping * damping);
    return 1 - decay * (std::cos(wd * time) + (damping * omega / wd) * std::sin(wd * time));
}

}  // namespace

Timing declarative(Curve curve, bool reduceMotion) {
    if (reduceMotion)
        return {120, QEasingCurve(QEasingCurve::Linear), false};
    if (curve == Curve::spring) {
        QEasingCurve spring;
        spring.setCustomType(springProgress);
        return {640, spring, true};
    }
    return {durationOf(curve), QEasingCurve(QEasingCurve::InOutCubic), false};
}

Timing group(Curve curve, bool reduceMotion) {
    return {reduceMotion ? 0 : durationOf(curve), QEasingCurve(QEasingCurve::InOutCubic), false};
}

Context::Context(QParallelAnimationGroup* group, int durationMs, QEasingCurve easing,
                 bool allowsImplicitAnimation)
    : group_(group),
      durationMs_(durationMs),
      easing_(std::move(easing)),
      allowsImplicitAnimation_(allowsImplicitAnimation) {}

void Context::animate(QObject* target, const QByteArray& property, const QVariant& to) {
    if (!target)
        return;
    if (durationMs_ <= 0) {
        target->setProperty(property.constData(), to);
        return;
    }
    // No start value is set, so the movement begins from what the property holds when the group
    // starts.
    auto* animation = new QPropertyAnimation(target, property, group_);
    animation->setDuration(durationMs_);
    animation->setEasingCurve(easing_);
    animation->setEndValue(to);
    group_->addAnimation(animation);
}

void animate(Curve curve, const std::function<void(Context&)>& changes,
             std::function<void()> completion) {
    const bool reduce = ZRAppearance::shared().reduceMotion();
    // The function group has to be called before the local variable of that name hides it.
    const Timing timing = group(curve, reduce);
    auto* group = new QParallelAnimationGroup();
    Context context(group, timing.durationMs, timing.easing, !reduce);
    if (changes)
        changes(context);
    // The group has no parent, so this deletion is what frees it and its animations.
    QObject::connect(group, &QAbstractAnimation::finished, group, [group, completion] {
        if (completion)
            completion();
        group->deleteLater();
    });
    if (group->animationCount() == 0) {
        // Nothing to interpolate: the group still ends, on the next turn of the loop.
        QTimer::singleShot(0, group, [group] { emit group->finished(); });
        return;
    }
    group->start();
}

}  // namespace ZRMotion

ZRAnimatedValue::ZRAnimatedValue(QWidget* owner, ZRMotion::Curve curve, const QVariant& initial)
    : QObject(owner),
      owner_(owner),
      curve_(curve),
      value_(initial),
      target_(initial),
      animation_(new QVariantAnimation(this)) {
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v;
        if (owner_)
            owner_->update();
    });
}

void ZRAnimatedValue::setTarget(const QVariant& target, bool animated) {
    // A repeated target must not restart a movement already under way, or frequent calls would
    // keep holding it back.
    if (target == target_ &&
        (animation_->state() == QAbstractAnimation::Running || value_ == target))
        return;
    target_ = target;
    // Stopping leaves value_ at the last step, and an animated change starts there: sent back to 0
    // when it is at 0.4 on the way to 1, the value runs from 0.4 without a jump.
    animation_->stop();
    if (!animated) {
        value_ = target;
        if (owner_)
            owner_->update();
        return;
    }
    const ZRMotion::Timing timing =
        ZRMotion::declarative(curve_, ZRAppearance::shared().reduceMotion());
    lastDurationMs_ = timing.durationMs;
    lastEasing_ = timing.easing.type();
    animation_->setDuration(timing.durationMs);
    animation_->setEasingCurve(timing.easing);
    animation_->setStartValue(value_);
    animation_->setEndValue(target);
    animation_->start();
}

bool ZRAnimatedValue::isRunning() const {
    return animation_->state() == QAbstractAnimation::Running;
}

}  // namespace zeto
