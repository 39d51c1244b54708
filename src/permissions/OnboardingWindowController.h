#pragma once
#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

namespace zeto {

class ZRButton;

// The window that asks for screen capture ("Enable Screen Reading"), with what stays on this
// computer and what does not. Made without being shown.
class OnboardingWindowController : public QObject {
    Q_OBJECT
public:
    struct Actions {
        std::function<bool()> isScreenRecordingGranted;
        // Opens the desktop's settings for screen capture; false when there are none.
        std::function<bool()> openSettings = [] { return false; };
        std::function<void()> quit;
        // Asked when "I've Enabled It" finds nothing granted: tells the user so.
        std::function<void(QWidget* window)> showStillNotEnabled;
    };

    explicit OnboardingWindowController(Actions actions, QObject* parent = nullptr);
    ~OnboardingWindowController() override;

    // Called when the user says it is enabled and it is; the window then closes.
    std::function<void()> onGranted;

    // Centres the window on the primary screen's visible frame, shows it, makes it key and
    // brings the application forward.
    void present();
    // "I've Enabled It".
    void confirmEnabled();

    QWidget* window() const { return window_.get(); }
    ZRButton* enabledButton() const { return enabled_; }
    ZRButton* settingsButton() const { return settings_; }

private:
    Actions actions_;
    std::unique_ptr<QWidget> window_;
    ZRButton* enabled_;
    ZRButton* settings_;
};

}  // namespace zeto
