#pragma once
#include <QScrollArea>
#include <memory>

#include "foundation/AppSettings.h"
#include "speech/VoiceInfo.h"

namespace zeto {

class PlayerPillModel;
class PlayerPillView;

// An inert picture of the floating player at the settings' size, in a horizontal scroll view of
// a given width.
class PlayerSizePreview : public QScrollArea {
    Q_OBJECT
public:
    PlayerSizePreview(const AppSettings& settings, int width, QWidget* parent = nullptr);
    ~PlayerSizePreview() override;
    void setSettings(const AppSettings& settings);
    PlayerPillView* pill() const { return pill_; }
    PlayerPillModel* model() const { return model_.get(); }

private:
    std::unique_ptr<PlayerPillModel> model_;
    QList<VoiceInfo> installed_;
    PlayerPillView* pill_;
};

}  // namespace zeto
