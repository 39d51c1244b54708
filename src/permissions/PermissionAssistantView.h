#pragma once
#include <QPointer>
#include <QWidget>

class QBoxLayout;

namespace zeto {

class PermissionAssistantModel;
class ZRButton;
class ZRText;

// The assistant panel: what to do for the permission now, then the grant; Cancel, or Restart when
// the grant needs one.
class PermissionAssistantView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 288;

    explicit PermissionAssistantView(PermissionAssistantModel* model, QWidget* parent = nullptr);
    ZRText* heading() const { return heading_; }
    ZRText* detail() const { return detail_; }
    ZRButton* closeButton() const { return close_; }
    ZRButton* restartButton() const { return restart_; }

private:
    void refresh();
    void arrangeButtons(bool both);
    QPointer<PermissionAssistantModel> model_;
    ZRText* heading_;
    ZRText* detail_;
    ZRButton* close_;
    ZRButton* restart_;
    QBoxLayout* buttons_;
    int buttonRoom_ = 0;
};

}  // namespace zeto
