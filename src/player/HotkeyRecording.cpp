/*
 * Records the next chord typed in the application and offers a settings field for it. Starting a
 * recorder installs an application-wide event filter and a watch on the focused window; a captured
 * chord, Escape, a focus change or an explicit stop takes both away. One process-wide pointer
 * names the active recorder, so starting a second ends the first. Starts and stops also schedule
 * the shared activity object, whose signal makes the hot-key manager release or retake its grabs.
 * The field swaps its key caps for a prompt whenever the recorder's state changes.
 */
#include "player/HotkeyRecording.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "designkit/ZRButton.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRKeycap.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"

namespace zeto {

namespace {

// A guarded pointer, so it can't dangle once its recorder is gone.
QPointer<HotkeyRecording>& activeRecorder() {
    static QPointer<HotkeyRecording> recorder;
    return recorder;
}

QString recordingPrompt() {
    return localizedString(QStringLiteral("Type shortcut… (Esc cancels)"));
}

// The prompt shown while recording: callout text in the link colour on a soft accent fill.
class RecordingPrompt : public ZRText {
public:
    explicit RecordingPrompt(QWidget* parent)
        : ZRText(recordingPrompt(), ZRTextStyle::callout, ZRColor::link, parent) {
        setContentsMargins(8, 0, 8, 0);
        setMinimumHeight(26);
        setAlignment(Qt::AlignCenter);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        zrpaint::fill(painter, rect(), ZRShape::rounded(6), zrcolor::color(ZRColor::accentSoft));
        // Qt allows one active painter per widget, so this one ends before the base class draws
        // the text over the fill.
        painter.end();
        ZRText::paintEvent(event);
    }
};

}  // namespace

HotkeyRecordingActivity& HotkeyRecordingActivity::shared() {
    // Allocated once and never deleted, so a recorder destroyed late in shutdown can still reach
    // it.
    static HotkeyRecordingActivity* activity = new HotkeyRecordingActivity;
    return *activity;
}

void HotkeyRecordingActivity::schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        // The state is read when the timer fires, not when it was scheduled. If one recorder stops
        // and another starts in the same turn, the value is still true and no signal goes out, so
        // the grabs aren't retaken in between.
        const bool now = HotkeyRecording::active() != nullptr;
        if (now == active_)
            return;
        active_ = now;
        emit activeChanged(now);
    });
}

HotkeyRecording::HotkeyRecording(QObject* parent) : QObject(parent) {}

// Cleans up without going through stop(), so neither isRecordingChanged nor onStateChange reaches
// an owner that may itself be in destruction. The guarded pointer still holds this object here, as
// QObject's destructor clears it later.
HotkeyRecording::~HotkeyRecording() {
    removeObservers();
    if (activeRecorder() == this) {
        activeRecorder() = nullptr;
        HotkeyRecordingActivity::shared().schedule();
    }
}

HotkeyRecording* HotkeyRecording::active() {
    return activeRecorder().data();
}

void HotkeyRecording::start(QWindow* window) {
    // This may be the same recorder: restarting stops it first, which removes its filter and focus
    // connection before new ones are made.
    if (HotkeyRecording* other = active())
        other->stop();
    activeRecorder() = this;
    HotkeyRecordingActivity::shared().schedule();
    setRecording(true);
    QPointer<HotkeyRecording> self(this);
    QPointer<QWindow> watched(window);
    // Remembered separately, because a null guarded pointer could also mean that the given window
    // was destroyed since.
    const bool anyWindow = window == nullptr;
    resignObserver_ = connect(qApp, &QGuiApplication::focusWindowChanged, this,
                              [self, watched, anyWindow](QWindow* focus) {
                                  if (!self)
                                      return;
                                  // With a given window, focus returning to that same window keeps
                                  // the recording alive; losing it, or the window's destruction,
                                  // ends it at the next focus change.
                                  if (anyWindow || !watched || focus != watched.data())
                                      self->stop();
                              });
    // On the application object the filter sees key events before their target does, whichever
    // widget has the focus.
    qApp->installEventFilter(this);
    monitoring_ = true;
}

void HotkeyRecording::stop() {
    removeObservers();
    // Stopping an idle recorder must not clear the entry of another one that is active.
    if (activeRecorder() == this) {
        activeRecorder() = nullptr;
        HotkeyRecordingActivity::shared().schedule();
    }
    setRecording(false);
}

// Both parts check that they are in place, so stop() and the destructor can each call this, in
// turn or repeatedly.
void HotkeyRecording::removeObservers() {
    if (monitoring_) {
        qApp->removeEventFilter(this);
        monitoring_ = false;
    }
    if (resignObserver_) {
        disconnect(resignObserver_);
        resignObserver_ = {};
    }
}

void HotkeyRecording::setRecording(bool recording) {
    // The signal goes out only on a real change, while onStateChange below is called each time,
    // even when an idle recorder is stopped.
    if (isRecording_ != recording) {
        isRecording_ = recording;
        emit isRecordingChanged(recording);
    }
    if (onStateChange)
        onStateChange(recording);
}

bool HotkeyRecording::handleKeyDown(const QKeyEvent& event) {
    // Tested before the chord is parsed, so Escape cancels with modifiers held too and can't
    // itself be recorded.
    if (event.key() == Qt::Key_Escape) {
        stop();
        return true;
    }
    const auto hotkey = Hotkey::fromKeyEvent(event);
    // A press that makes no valid chord is swallowed and the recorder goes on listening.
    if (!hotkey)
        return true;
    // Runs while this recorder is still active. A suspended hot-key manager given the new chords
    // here just remembers them, and grabs them after the stop below has been reported.
    if (onCapture)
        onCapture(*hotkey);
    stop();
    return true;
}

bool HotkeyRecording::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken here, no shortcut of the application fires for the key.
            event->accept();
            return true;
        case QEvent::KeyPress:
            // Seen first at the window; consumed there, it goes no further.
            return handleKeyDown(*static_cast<QKeyEvent*>(event));
        case QEvent::KeyRelease:
            return true;
        default:
            return QObject::eventFilter(watched, event);
    }
}

HotkeyRecorderField::HotkeyRecorderField(const Hotkey& hotkey, const QString& actionLabel,
                                         std::function<void(const Hotkey&)> onCapture,
                                         QWidget* parent)
    : QWidget(parent),
      hotkey_(hotkey),
      actionLabel_(actionLabel),
      onCapture_(std::move(onCapture)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    button_ = new ZRButton(QString(), ZRButtonKind::secondary, ZRButtonSize::small, this);
    button_->setFocusPolicy(Qt::StrongFocus);
    connect(button_, &QAbstractButton::clicked, this, &HotkeyRecorderField::toggleRecording);
    connect(&recording_, &HotkeyRecording::isRecordingChanged, this, &HotkeyRecorderField::rebuild);
    // Builds the first content and puts the button into the row; later calls come from state
    // changes.
    rebuild();
}

HotkeyRecorderField::~HotkeyRecorderField() = default;

// A capture doesn't change the displayed chord by itself; the owner passes the new one in here.
// During recording the prompt stays, and the new caps appear once it ends.
void HotkeyRecorderField::setHotkey(const Hotkey& hotkey) {
    hotkey_ = hotkey;
    rebuild();
}

void HotkeyRecorderField::toggleRecording() {
    // Set anew on each toggle, so a callback put on recording() from outside is replaced by the
    // field's own.
    recording_.onCapture = onCapture_;
    // When no window has the focus this is null, and the recording then ends at the first focus
    // change.
    QWindow* keyWindow = QGuiApplication::focusWindow();
    if (recording_.isRecording())
        recording_.stop();
    else
        recording_.start(keyWindow);
}

void HotkeyRecorderField::rebuild() {
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The old view leaves the row before its replacement is made, so just one of them takes part
    // in the layout.
    if (shown_) {
        row->removeWidget(shown_);
        retireWidget(shown_);
    }
    const bool recording = recording_.isRecording();
    if (recording) {
        shown_ = new RecordingPrompt(this);
    } else {
        auto* caps = new ZRShortcutView(hotkey_.displayString(), false, this);
        caps->setAccessibleName(QString());
        // Only while disabled: an effect at full opacity changes nothing on screen, and a
        // widget rendered into an image draws its effect's children at the wrong place.
        if (!isEnabled()) {
            auto* opacity = new QGraphicsOpacityEffect(caps);
            opacity->setOpacity(0.5);
            caps->setGraphicsEffect(opacity);
        }
        shown_ = caps;
    }
    row->insertWidget(0, shown_, 0, Qt::AlignVCenter);
    // Taken out and put back behind the new view. On the first call the button isn't in the row
    // yet, and the removal does nothing.
    row->removeWidget(button_);
    row->insertWidget(1, button_, 0, Qt::AlignVCenter);
    button_->setText(
        localizedString(recording ? QStringLiteral("Cancel") : QStringLiteral("Change")));
    button_->setAccessibleName(actionLabel_);
    button_->setAccessibleDescription(
        recording ? localizedString(QStringLiteral("Cancel"))
                  : localizedString(QStringLiteral("Click to record a different combination.")));
    button_->setProperty("accessibleValue",
                         recording ? recordingPrompt()
                                   : ZRShortcutView::accessibilityLabel(hotkey_.displayString()));
    // The two captions can differ in width, so the layout has to ask for the button's size again.
    button_->updateGeometry();
}

void HotkeyRecorderField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The dimming is applied only while the caps are built, so a change of the enabled state needs
    // new ones.
    if (event->type() == QEvent::EnabledChange)
        rebuild();
}

void HotkeyRecorderField::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Otherwise a field no longer on screen would go on swallowing the application's key presses.
    if (recording_.isRecording())
        recording_.stop();
}

}  // namespace zeto
