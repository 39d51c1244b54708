/*
 * Declares the controller between the application and the floating player's widgets. The
 * application installs the closures, calls makePanel, and then drives the player with update,
 * setPlaybackState, show and hide. User actions return through the closures, and an empty closure
 * means that the action is ignored. Widgets and menus are reached through plain pointers or
 * QPointers, while the panel itself is owned here.
 */
#pragma once
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/foundation/TTSEngineKind.h"
#include "platform/announce/Announcer.h"
#include "player/PlayerInfo.h"
#include "player/PlayerMenu.h"
#include "player/PlayerPillModel.h"
#include "player/PlayerPlacement.h"

class QScreen;

namespace zeto {

class Defaults;
class FloatingHostingView;
class FloatingPanel;
class PanelBackgroundView;
class PlayerPillView;

// The floating player: a non-activating panel with the pill, dragged to any of the eight anchors
// of its screen, pinched to scale, remembering its anchor per screen. Holds no reading logic:
// everything it asks of the application goes through the closures the coordinator installs.
class PlaybackController : public QObject {
    Q_OBJECT
public:
    // `defaults` keeps the placement and must outlive the controller.
    explicit PlaybackController(Defaults& defaults,
                                std::unique_ptr<announce::Announcer> announcer = nullptr,
                                QObject* parent = nullptr);
    // Defined in the source file, where FloatingPanel is a complete type, as the unique_ptr to it
    // requires for deletion.
    ~PlaybackController() override;

    std::function<void()> onPlayPause, onSkipBackward, onSkipForward, onReplay, onClose;
    // Receives the clamped scale, at the end of a pinch or after a size is chosen in the menu, not
    // during the pinch.
    std::function<void(double)> onScaleChanged;
    // Called for each edit in the speed popover. onApplySpeed follows once the edits have paused
    // for 350 ms.
    std::function<void(float rate, TTSEngineKind engine)> onSpeedChange;
    std::function<void()> onApplySpeed;
    std::function<void(TTSEngineKind)> onSelectEngine;
    std::function<void()> onToggleReadingPane, onExportAudio, onOpenSettings;
    std::function<bool()> canExportAudio;
    // Also decides whether the progress timer runs. Installing it during a read has no effect on
    // the timer until updateProgressTimer is called.
    std::function<std::optional<double>()> progressProvider;
    std::function<std::optional<TTSEngineKind>()> playingEngineProvider;

    PlayerPillModel& model() { return model_; }
    PlayerPlacement& placement() { return placement_; }
    FloatingPanel* panel() const { return panel_.get(); }
    PanelBackgroundView* background() const { return background_; }
    FloatingHostingView* hostingView() const { return hostingView_; }
    PlayerPillView* pillView() const { return pill_; }
    const std::optional<PlayerInfo>& info() const { return info_; }
    std::optional<PlayerAnchor> anchor() const { return anchor_; }
    bool isShown() const { return isShown_; }
    int visibilityGeneration() const { return visibilityGeneration_; }
    bool isProgressTimerRunning() const { return progressTimer_.isActive(); }
    std::optional<float> ownRate() const { return ownRate_; }
    QWidget* speedPopover() const { return speedPopover_; }
    PlayerSpeedModel* speedModel() const { return speedModel_; }
    // The voice or More menu last popped up, while it exists.
    QMenu* openMenu() const { return openMenu_; }

    FloatingPanel* makePanel();
    void update(const PlayerInfo& info);
    void setScale(double scale, bool notify);
    void setPlaybackState(bool isReading, bool isPaused, bool canSeek);
    void show();
    void hide();
    void restorePlacement(bool animated);

    void fitPanel();
    void updateProgressTimer();
    void flashSpeed(bool announce);
    void snapAfterDrag();
    void handleMagnify(double magnification, bool ended);
    void handleChip(PlayerChip chip);
    void toggleSpeedPopover(const QRectF& chipRect);
    void speedPopoverClosed();
    void applySpeedChange(TTSEngineKind engine, double multiplier);
    void screenParametersChanged();
    std::optional<QString> speedNote(TTSEngineKind engine) const;
    void announce(const QString& text);

    std::unique_ptr<PlayerMenu> voiceMenu();
    std::unique_ptr<PlayerMenu> moreMenu();

    // The panel's frame in global coordinates, and where a global origin puts it.
    QRectF panelGlobalFrame() const;

private:
    QScreen* panelScreen() const;
    void moveFrame(const QPointF& globalOrigin, bool animated);
    void popUp(std::unique_ptr<PlayerMenu> menu, const QRectF& chipRect);

    // Declared before panel_ and so destroyed after it, because the pill inside the panel holds a
    // pointer to this model.
    PlayerPillModel model_;
    PlayerPlacement placement_;
    std::unique_ptr<FloatingPanel> panel_;
    // This and the next two are null until makePanel has run.
    PanelBackgroundView* background_ = nullptr;
    FloatingHostingView* hostingView_ = nullptr;
    PlayerPillView* pill_ = nullptr;
    std::optional<PlayerInfo> info_;
    // Empty until the panel is first placed or dragged. Until then fitPanel asks placement_, and
    // the speed popover assumes the bottom.
    std::optional<PlayerAnchor> anchor_;
    bool isShown_ = false;
    // Raised by each show and hide that takes effect, so a finished fade-out can tell whether it
    // is still the latest change.
    int visibilityGeneration_ = 0;
    QTimer progressTimer_;
    QTimer speedApplyWork_;
    QTimer speedFlashWork_;
    // The rate last sent from the speed popover, kept until update brings the same rate back.
    std::optional<float> ownRate_;
    // The scale when the current pinch began; empty between pinches.
    std::optional<double> pinchStartScale_;
    // The popover and the menus delete themselves on closing, so they are held by pointers that
    // turn null with them.
    QPointer<QWidget> speedPopover_;
    QPointer<PlayerSpeedModel> speedModel_;
    PopoverCloseDelegate speedPopoverDelegate_;
    QPointer<QMenu> openMenu_;
    std::unique_ptr<announce::Announcer> announcer_;
};

}  // namespace zeto
