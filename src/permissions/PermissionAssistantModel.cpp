/*
 * Holds the panel's state and emits changed() only when a setter really alters a value, which
 * spares the view a refresh on every probe.
 */
#include "permissions/PermissionAssistantModel.h"

namespace zeto {

PermissionAssistantModel::PermissionAssistantModel(PermissionKind kind,
                                                   std::optional<QUrl> bundleURL, bool showsAppIcon,
                                                   QObject* parent)
    : QObject(parent), kind_(kind), bundleURL_(std::move(bundleURL)), showsAppIcon_(showsAppIcon) {}

// The new phase is stored before the signal, so a slot that calls phase() reads the new one.
void PermissionAssistantModel::setPhase(PermissionAssistantMachine::Phase phase) {
    if (std::exchange(phase_, phase) != phase)
        emit changed();
}

void PermissionAssistantModel::setDock(PermissionAssistantDock dock) {
    if (std::exchange(dock_, dock) != dock)
        emit changed();
}

void PermissionAssistantModel::setDidDrop(bool dropped) {
    if (std::exchange(didDrop_, dropped) != dropped)
        emit changed();
}

}  // namespace zeto
