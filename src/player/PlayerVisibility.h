#pragma once
#include <QObject>
#include <QTimer>
#include <memory>

#include "foundation/AppSettings.h"

namespace zeto {

// Whether the floating player is wanted on screen. In the "always" mode it stays up between
// reads until the user closes it or, with the auto-hide on, until five seconds after a read
// ends; the next read brings it back. Main thread.
class PlayerVisibility : public QObject {
    Q_OBJECT
public:
    static constexpr int kAutoHideMs = 5000;

    enum class ReadEdge { none, began, ended };

    explicit PlayerVisibility(QObject* parent = nullptr);
    ~PlayerVisibility() override;

    // At every refresh of the read state. A read that began forgets a dismissal and a pending
    // auto-hide; one that ended starts the auto-hide when `settings` ask for it.
    ReadEdge follow(bool reading, const AppSettings& settings);
    // The user closed the player: it stays away until the next read.
    void dismiss();
    bool wantsShown(const AppSettings& settings, bool reading, bool screenRecordingGranted) const;

    bool isDismissed() const { return dismissed_; }
    bool isAutoHidePending() const { return autoHide_ != nullptr; }
    // The pending auto-hide, for tests that stand in for its five seconds.
    QTimer* autoHideTimer() const { return autoHide_.get(); }

signals:
    // The auto-hide ran out: the player is now dismissed.
    void autoHidden();

private:
    void scheduleAutoHide(const AppSettings& settings);

    bool dismissed_ = false;
    bool wasReading_ = false;
    std::unique_ptr<QTimer> autoHide_;
};

}  // namespace zeto
