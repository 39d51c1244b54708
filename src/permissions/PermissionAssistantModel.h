#pragma once
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

#include "permissions/PermissionAssistantDocking.h"
#include "permissions/PermissionAssistantMachine.h"
#include "permissions/PermissionKind.h"

namespace zeto {

// What the assistant panel shows: the permission, the machine's phase, the side it docks on and
// whether the application was dropped into the list.
class PermissionAssistantModel : public QObject {
    Q_OBJECT
public:
    PermissionAssistantModel(PermissionKind kind, std::optional<QUrl> bundleURL, bool showsAppIcon,
                             QObject* parent = nullptr);

    PermissionKind kind() const { return kind_; }
    const std::optional<QUrl>& bundleURL() const { return bundleURL_; }
    bool showsAppIcon() const { return showsAppIcon_; }
    PermissionAssistantMachine::Phase phase() const { return phase_; }
    PermissionAssistantDock dock() const { return dock_; }
    bool didDrop() const { return didDrop_; }
    void setPhase(PermissionAssistantMachine::Phase phase);
    void setDock(PermissionAssistantDock dock);
    void setDidDrop(bool dropped);

    // The panel's Cancel (or closing it).
    std::function<void()> onClose = [] {};
    // Offered while the grant only shows after a restart.
    std::function<void()> onRestart;

signals:
    void changed();

private:
    PermissionKind kind_;
    std::optional<QUrl> bundleURL_;
    bool showsAppIcon_;
    PermissionAssistantMachine::Phase phase_;
    PermissionAssistantDock dock_ = PermissionAssistantDock::overWindow;
    bool didDrop_ = false;
};

}  // namespace zeto
