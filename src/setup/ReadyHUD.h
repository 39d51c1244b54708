#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/announce/Announcer.h"

namespace zeto {

class FloatingPanelHost;

// The "is running" card near the top of the primary screen after a start that needs no setup:
// the four main shortcuts, an optional one-time notice, Open Settings… and Dismiss. It hides by
// itself after 20 s, unless a screen reader runs (so its buttons can be reached). Main thread.
class ReadyHUD : public QObject {
    Q_OBJECT
public:
    static constexpr int kAutoHideMs = 20000;

    // None: the desktop's announcer and screen-reader query.
    explicit ReadyHUD(std::unique_ptr<announce::Announcer> announcer = nullptr,
                      std::function<bool()> isScreenReaderRunning = {}, QObject* parent = nullptr);
    ~ReadyHUD() override;

    void show(const QString& fullScreen, const QString& region, const QString& translate,
              const QString& pause, const std::optional<QString>& notice,
              std::function<void()> settingsHandler);
    void hide();
    // A card shown before the desktop's accessibility is set up keeps its announcement until
    // `announceHeld()` (asking Qt's accessibility that early changes what the bus answers later).
    void holdAnnouncement() { holdsAnnouncement_ = true; }
    // The held announcement, if the card is still shown; later cards announce themselves.
    void announceHeld();

    FloatingPanelHost* host() const { return host_.get(); }
    bool hasPendingHide() const { return dismiss_ != nullptr; }
    int pendingHideRemainingMs() const { return dismiss_ ? dismiss_->remainingTime() : -1; }
    // Places the card again on the primary screen (after its size changed).
    void place();

private:
    std::unique_ptr<FloatingPanelHost> host_;
    std::unique_ptr<QTimer> dismiss_;
    std::function<void()> settingsHandler_;
    std::unique_ptr<announce::Announcer> announcer_;
    std::function<bool()> isScreenReaderRunning_;
    bool holdsAnnouncement_ = false;
    std::optional<QString> heldAnnouncement_;
};

}  // namespace zeto
