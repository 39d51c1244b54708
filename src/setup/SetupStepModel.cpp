/*
 * Gives a wizard page its defaults, a localised Continue button and a blank view, and the one call
 * that reports its state changes.
 */
#include "setup/SetupStepModel.h"

#include "foundation/Localization.h"

namespace zeto {

SetupStepModel::SetupStepModel(SetupEnvironment environment, QObject* parent)
    : QObject(parent), environment_(std::move(environment)) {}

SetupStepModel::~SetupStepModel() = default;

QString SetupStepModel::primaryTitle() const {
    return localizedString(QStringLiteral("Continue"));
}

QWidget* SetupStepModel::makeView() {
    return new QWidget;
}

// Listeners of `changed` run before the controller's callback.
void SetupStepModel::announceChange() {
    emit changed();
    if (onStateChanged)
        onStateChanged();
}

}  // namespace zeto
