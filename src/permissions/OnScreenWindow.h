#pragma once
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace zeto {

// One entry of the desktop's on-screen window list (front to back); bounds in window-list
// coordinates: origin at the primary screen's top-left corner, y downwards.
struct OnScreenWindow {
    std::int32_t ownerPID = 0;
    QString ownerName;
    int layer = 0;
    double alpha = 1.0;
    QRectF bounds;
    bool hasTitle = false;
    bool operator==(const OnScreenWindow&) const = default;

    // One window-list dictionary (the keys of platform/x11/WindowList.h); none when the owner's
    // process id or the bounds are missing or unreadable.
    static std::optional<OnScreenWindow> parse(const QVariantMap& entry);
    static QList<OnScreenWindow> parseAll(const QList<QVariantMap>& entries);
    // The bounds of the desktop settings' main window: the frontmost window of one of
    // `settingsPIDs` or of a settings owner name, in layer 0, visible, at least 320 × 240.
    static std::optional<QRectF> settingsWindow(const QList<OnScreenWindow>& windows,
                                                const QSet<std::int32_t>& settingsPIDs);
};

// The owner names under which the desktop's settings are listed.
const QStringList& settingsOwnerNames();
// Owners whose windows never count as another application's window.
const QStringList& ignoredWindowOwners();

// True when another process shows a titled window in layer 0 whose owner is not ignored.
bool hasForeignWindowOnScreen(const QList<OnScreenWindow>& windows, std::int32_t ownPID);

}  // namespace zeto
