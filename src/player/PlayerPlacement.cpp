/*
 * Picks one of eight resting anchors for a panel, turns an anchor into the panel's origin on a
 * screen, and keeps the choice in the user defaults. Two keys work together: one table maps screen
 * identities to anchor names, the other holds the identity saved last. A save updates both,
 * storedScreen() finds the screen again and anchor() looks up its entry. Reads fall back to the
 * primary screen or to the bottom anchor.
 */
#include "player/PlayerPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantMap>
#include <cmath>

#include "platform/defaults/Defaults.h"
#include "platform/screen/ScreenIdentity.h"
#include "windows/ScreenFrames.h"

namespace zeto {

// Both the name lookup and nearestAnchor() walk this list, so an anchor left out of it could be
// neither read back nor chosen.
QList<PlayerAnchor> allPlayerAnchors() {
    return {PlayerAnchor::topLeft, PlayerAnchor::top,        PlayerAnchor::topRight,
            PlayerAnchor::left,    PlayerAnchor::right,      PlayerAnchor::bottomLeft,
            PlayerAnchor::bottom,  PlayerAnchor::bottomRight};
}

// These strings are what save() stores: after renaming one, anchors already saved under the old
// name would read back as bottom.
QString rawValue(PlayerAnchor anchor) {
    switch (anchor) {
        case PlayerAnchor::topLeft:
            return QStringLiteral("topLeft");
        case PlayerAnchor::top:
            return QStringLiteral("top");
        case PlayerAnchor::topRight:
            return QStringLiteral("topRight");
        case PlayerAnchor::left:
            return QStringLiteral("left");
        case PlayerAnchor::right:
            return QStringLiteral("right");
        case PlayerAnchor::bottomLeft:
            return QStringLiteral("bottomLeft");
        case PlayerAnchor::bottom:
            return QStringLiteral("bottom");
        case PlayerAnchor::bottomRight:
            return QStringLiteral("bottomRight");
    }
    return {};
}

std::optional<PlayerAnchor> playerAnchorFromRawValue(const QString& raw) {
    for (const PlayerAnchor anchor : allPlayerAnchors())
        if (rawValue(anchor) == raw)
            return anchor;
    return std::nullopt;
}

// The result is the panel's corner with the smallest x and y. For a 300 by 50 panel in a 1000 by
// 800 frame at (0, 0) with inset 24, x is 24, 350 or 676 and y is 24, 375 or 726, so topRight
// gives (676, 726).
QPointF PlayerPlacement::origin(PlayerAnchor anchor, const QSizeF& size, const QRectF& frame,
                                qreal inset) {
    const qreal w = size.width();
    const qreal h = size.height();
    const qreal left = frame.left() + inset;
    const qreal centre = frame.center().x() - w / 2;
    const qreal right = frame.right() - inset - w;
    // Global coordinates: y grows upwards, so the frame's top is its largest y.
    const qreal bottom = frame.top() + inset;
    const qreal middle = frame.center().y() - h / 2;
    const qreal top = frame.bottom() - inset - h;
    switch (anchor) {
        case PlayerAnchor::topLeft:
            return {left, top};
        case PlayerAnchor::top:
            return {centre, top};
        case PlayerAnchor::topRight:
            return {right, top};
        case PlayerAnchor::left:
            return {left, middle};
        case PlayerAnchor::right:
            return {right, middle};
        case PlayerAnchor::bottomLeft:
            return {left, bottom};
        case PlayerAnchor::bottom:
            return {centre, bottom};
        case PlayerAnchor::bottomRight:
            return {right, bottom};
    }
    return {};
}

// Compares the panel's centre with where it would be at each anchor. The strict comparison lets
// the earlier anchor win a tie: a 300 by 50 panel centred in a 1000 by 800 frame is 326 from both
// left and right and 351 from top and bottom, so left is chosen.
PlayerAnchor PlayerPlacement::nearestAnchor(const QRectF& panelFrame, const QRectF& visibleFrame) {
    const QPointF c = panelFrame.center();
    const QSizeF size = panelFrame.size();
    const auto distance = [&](PlayerAnchor anchor) {
        const QRectF placed(origin(anchor, size, visibleFrame, 24), size);
        return std::hypot(c.x() - placed.center().x(), c.y() - placed.center().y());
    };
    PlayerAnchor best = PlayerAnchor::topLeft;
    double bestDistance = distance(best);
    for (const PlayerAnchor anchor : allPlayerAnchors()) {
        const double d = distance(anchor);
        if (d < bestDistance) {
            best = anchor;
            bestDistance = d;
        }
    }
    return best;
}

std::optional<QString> PlayerPlacement::screenID(const QScreen* screen) {
    return screen::screenIdentity(screen);
}

QScreen* PlayerPlacement::storedScreen() const {
    const auto id = defaults_.string(screenKey);
    if (!id)
        return screenframes::primaryScreen();
    for (QScreen* screen : QGuiApplication::screens())
        if (screenID(screen) == *id)
            return screen;
    // The remembered screen is not connected now. Its identity stays stored, so it is found again
    // once it returns.
    return screenframes::primaryScreen();
}

QVariantMap PlayerPlacement::validAnchorTable() const {
    const QVariant stored = defaults_.value(anchorsKey);
    // A stored value of another type counts as an empty table, which the next save replaces.
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    QVariantMap table;
    const QVariantMap raw = stored.toMap();
    for (auto it = raw.constBegin(); it != raw.constEnd(); ++it)
        if (it->typeId() == QMetaType::QString)
            table.insert(it.key(), *it);
    return table;
}

PlayerAnchor PlayerPlacement::anchor(const std::optional<QString>& id) const {
    if (!id)
        return PlayerAnchor::bottom;
    const QVariantMap table = validAnchorTable();
    const auto it = table.constFind(*id);
    if (it == table.constEnd())
        return PlayerAnchor::bottom;
    return playerAnchorFromRawValue(it->toString()).value_or(PlayerAnchor::bottom);
}

PlayerAnchor PlayerPlacement::anchor(const QScreen* screen) const {
    return anchor(screenID(screen));
}

// A screen without an identity has no key to store under, so nothing changes, not even the
// remembered screen.
void PlayerPlacement::save(PlayerAnchor anchor, const std::optional<QString>& id) {
    if (!id)
        return;
    // Starting from the stored table keeps the other screens' anchors; entries that were not text
    // are gone after this write.
    QVariantMap table = validAnchorTable();
    table.insert(*id, rawValue(anchor));
    defaults_.setValue(anchorsKey, table);
    defaults_.setValue(screenKey, *id);
    defaults_.sync();
}

void PlayerPlacement::save(PlayerAnchor anchor, const QScreen* screen) {
    save(anchor, screenID(screen));
}

}  // namespace zeto
