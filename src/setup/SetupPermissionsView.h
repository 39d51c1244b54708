#pragma once
#include <QPointer>
#include <QWidget>

#include "permissions/PermissionKind.h"

namespace zeto {

class SetupPermissionsModel;
class SetupStatusView;
class ZRBadge;
class ZRButton;

// The permissions page: one card per permission with whether it is required, whether it is
// granted, and the button that helps grant it; the restart offer and the status line under them.
class SetupPermissionsView : public QWidget {
    Q_OBJECT
public:
    explicit SetupPermissionsView(SetupPermissionsModel* model, QWidget* parent = nullptr);

    ZRBadge* stateBadge(PermissionKind kind) const;
    ZRButton* helpButton(PermissionKind kind) const;
    ZRButton* restartButton() const { return restart_; }
    SetupStatusView* statusView() const { return status_; }

private:
    struct Row {
        QWidget* card = nullptr;
        QWidget* badgeHost = nullptr;
        ZRBadge* badge = nullptr;
        ZRButton* help = nullptr;
    };
    Row makeRow(PermissionKind kind);
    void refresh();

    QPointer<SetupPermissionsModel> model_;
    Row screen_;
    Row accessibility_;
    QWidget* restartBlock_;
    ZRButton* restart_;
    SetupStatusView* status_;
};

}  // namespace zeto
