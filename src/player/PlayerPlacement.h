#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QScreen;

namespace zeto {

class Defaults;

// The eight places the player rests at; the order decides ties.
enum class PlayerAnchor { topLeft, top, topRight, left, right, bottomLeft, bottom, bottomRight };

QList<PlayerAnchor> allPlayerAnchors();
QString rawValue(PlayerAnchor anchor);
// Exactly the eight raw values, case-sensitive.
std::optional<PlayerAnchor> playerAnchorFromRawValue(const QString& raw);

// Where the player sits on each screen, remembered in the user defaults. Frames and points are
// global coordinates (origin at the bottom left of the primary screen, y upwards).
class PlayerPlacement {
public:
    static inline const QString screenKey = QStringLiteral("playbackControlsScreen");
    static inline const QString anchorsKey = QStringLiteral("playbackControlsAnchors");

    explicit PlayerPlacement(Defaults& defaults) : defaults_(defaults) {}

    // The screen the player was last dropped on, else the primary screen.
    QScreen* storedScreen() const;
    // The anchor chosen on the screen; `bottom` when none is stored or it cannot be read.
    PlayerAnchor anchor(const QScreen* screen) const;
    void save(PlayerAnchor anchor, const QScreen* screen);

    // The anchor chosen for a screen identity, and saving for one (the two above use these).
    PlayerAnchor anchor(const std::optional<QString>& screenID) const;
    void save(PlayerAnchor anchor, const std::optional<QString>& screenID);

    static QPointF origin(PlayerAnchor anchor, const QSizeF& size, const QRectF& frame,
                          qreal inset);
    static PlayerAnchor nearestAnchor(const QRectF& panelFrame, const QRectF& visibleFrame);
    static std::optional<QString> screenID(const QScreen* screen);

private:
    // The stored table's readable entries (a value that is not text is dropped on its own).
    QVariantMap validAnchorTable() const;
    Defaults& defaults_;
};

}  // namespace zeto
