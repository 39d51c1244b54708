/*
 * Stores what the wizard shows and announces changes: page changes through pageChanged, chrome
 * changes through chromeChanged. Setters compare with the old value, so setting the same value
 * again emits nothing.
 */
#include "setup/SetupNavigator.h"

#include "designkit/ZRAppearance.h"

namespace zeto {

SetupNavigator::SetupNavigator(bool canCancel, QObject* parent)
    : QObject(parent), canCancel_(canCancel) {}

void SetupNavigator::setMovingForward(bool forward) {
    // Emits no signal, so a new direction has to be set before show() for listeners to pageChanged
    // to see it.
    movingForward_ = forward;
}

void SetupNavigator::setShowsBack(bool shows) {
    if (std::exchange(showsBack_, shows) != shows)
        emit chromeChanged();
}

void SetupNavigator::setStage(std::optional<SetupStage> stage) {
    if (std::exchange(stage_, stage) != stage)
        emit chromeChanged();
}

void SetupNavigator::setSubStep(std::optional<SubStep> subStep) {
    if (std::exchange(subStep_, subStep) != subStep)
        emit chromeChanged();
}

void SetupNavigator::setMaxScreenHeight(double height) {
    if (std::exchange(maxScreenHeight_, height) != height)
        emit chromeChanged();
}

void SetupNavigator::show(SetupStep step, SetupStepModel* model, bool animated) {
    if (!animated) {
        lastTransition_ = {};
    } else {
        const bool reduce = reduceMotion ? reduceMotion() : ZRAppearance::shared().reduceMotion();
        // Reduced motion gives a fade of 120 ms, otherwise the change runs 320 ms without one.
        lastTransition_ = {true, reduce, reduce ? 120 : 320};
    }
    step_ = step;
    model_ = model;
    // Emitted last, so listeners read the new step, model and transition together.
    emit pageChanged();
}

}  // namespace zeto
