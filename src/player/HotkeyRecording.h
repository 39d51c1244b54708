#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/foundation/Hotkey.h"

class QKeyEvent;
class QWindow;

namespace zeto {

class ZRButton;
class ZRText;

// Tells whether any recorder in the process is listening; the hot-key manager lets go of its
// grabs meanwhile, so the chord being typed reaches the recorder.
class HotkeyRecordingActivity : public QObject {
    Q_OBJECT
public:
    static HotkeyRecordingActivity& shared();
    bool isActive() const { return active_; }
    // Reports the current state on the next turn, once, however often it changed meanwhile.
    void schedule();

signals:
    void activeChanged(bool active);

private:
    bool active_ = false;
    bool scheduled_ = false;
};

// Listens for the next valid chord typed anywhere in the application. One records at a time.
class HotkeyRecording : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY isRecordingChanged)
public:
    explicit HotkeyRecording(QObject* parent = nullptr);
    ~HotkeyRecording() override;

    std::function<void(const Hotkey&)> onCapture;
    std::function<void(bool)> onStateChange;

    bool isRecording() const { return isRecording_; }
    // The recorder that is recording now, if any.
    static HotkeyRecording* active();

    // Starts listening; a change of the focused window away from `window` (from any window when
    // none) ends it.
    void start(QWindow* window);
    void stop();
    // Whether the key press was consumed (every key press is, while recording).
    bool handleKeyDown(const QKeyEvent& event);

signals:
    void isRecordingChanged(bool isRecording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void removeObservers();
    void setRecording(bool recording);

    bool isRecording_ = false;
    bool monitoring_ = false;
    QMetaObject::Connection resignObserver_;
};

// The current chord as key caps beside a Change/Cancel button that records a new one.
class HotkeyRecorderField : public QWidget {
    Q_OBJECT
public:
    HotkeyRecorderField(const Hotkey& hotkey, const QString& actionLabel,
                        std::function<void(const Hotkey&)> onCapture, QWidget* parent = nullptr);
    ~HotkeyRecorderField() override;

    void setHotkey(const Hotkey& hotkey);
    HotkeyRecording& recording() { return recording_; }
    ZRButton* button() const { return button_; }
    void toggleRecording();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();

    Hotkey hotkey_;
    QString actionLabel_;
    std::function<void(const Hotkey&)> onCapture_;
    HotkeyRecording recording_;
    QWidget* shown_ = nullptr;
    ZRButton* button_ = nullptr;
};

}  // namespace zeto
