#pragma once
#include <QHash>
#include <QObject>
#include <QRectF>
#include <memory>

#include "platform/x11/Clipboard.h"
#include "platform/x11/FrontApplication.h"
#include "platform/x11/KeySynthesizer.h"

namespace zeto::x11 {

// The desktop through an xcb connection of our own (Qt's clipboard is empty under the offscreen
// platform, and the hot key's grab must not be in Qt's way). Lives on the main thread.
//
// Every read of another client's selection is bounded: one deadline per read and per clipboard
// snapshot, a byte limit, and for the snapshot a cap on the number of formats. What it serves
// itself goes out in increments above a quarter of the server's largest request. A connection the
// server closed is opened again at the next call.
class XcbDesktop final : public QObject,
                         public Clipboard,
                         public FrontApplication,
                         public KeySynthesizer {
    Q_OBJECT
public:
    static constexpr int kReadDeadlineMs = 1500;
    static constexpr int kSnapshotDeadlineMs = 1500;
    static constexpr qint64 kSnapshotBytes = 64LL * 1024 * 1024;
    static constexpr int kSnapshotTargets = 64;
    // A text read keeps at most this much (more than any text that reading would use).
    static constexpr qint64 kTextBytes = 8LL * 1024 * 1024;

    // Connects to DISPLAY; when that fails every operation gives nothing.
    XcbDesktop();
    ~XcbDesktop() override;

    bool isConnected() const;
    // The root window's rectangle (the whole desktop), empty without a display.
    QRectF rootGeometry() const;

    quint64 changeCount() override;
    std::optional<QString> text() override;
    std::optional<ClipboardSnapshot> snapshot() override;
    void restore(const ClipboardSnapshot& snapshot) override;
    std::optional<QString> primaryText() override;

    FrontWindow frontWindow() override;
    quint64 addActivationObserver(ActivationObserver observer) override;
    void removeActivationObserver(quint64 registration) override;
    bool activateApplication(const RunningApplication& app) override;
    bool isViewable(quint32 window) override;

    bool anyKeyHeld() override;
    bool sendCopyKeystroke() override;

private:
    void notifyActivation();
    struct State;
    std::unique_ptr<State> d;
};

}  // namespace zeto::x11
