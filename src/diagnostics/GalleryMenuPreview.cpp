// The tray menu drawn as an open menu card: a menu only shows while the user holds it open, so
// the gallery lays its items out itself, with the "Recent Documents" submenu open beside it.
#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "designkit/ZRColor.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"
#include "diagnostics/UIGallery.h"
#include "foundation/Format.h"
#include "foundation/Hotkey.h"
#include "foundation/Localization.h"
#include "player/RecentDocumentItem.h"
#include "player/TrayController.h"

namespace zeto::UIGallery {
namespace {

constexpr int kLeastCardWidth = 300;
constexpr int kPadding = 5;
constexpr int kRowHeight = 24;
constexpr int kSeparatorHeight = 11;
constexpr int kShadowRoom = 28;

bool isShown(const QAction* action) {
    return action->isVisible() && !action->property("isAlternate").toBool();
}

bool isHeader(const QAction* action) {
    return action->isSeparator() && !action->text().isEmpty();
}

QFont menuFont(bool small, bool semibold) {
    QFont font = textstyle::font(ZRTextStyle::body);
    font.setPixelSize(small ? 11 : 13);
    font.setWeight(semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

// One open menu card; with `highlighted`, every row that opens a submenu is drawn open.
class MenuPreview : public QWidget {
public:
    MenuPreview(QMenu* menu, bool highlighted, QWidget* parent = nullptr)
        : QWidget(parent), menu_(menu), highlighted_(highlighted), cardWidth_(contentWidth()) {
        setFixedSize(cardWidth_ + 2 * kShadowRoom, contentHeight() + 2 * kShadowRoom);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card(kShadowRoom, kShadowRoom, cardWidth_, contentHeight());
        for (int i = 6; i >= 1; --i) {  // a soft shadow, 8 down
            QColor shade(0, 0, 0, int(0.22 * 255 / 6));
            painter.setPen(Qt::NoPen);
            painter.setBrush(shade);
            painter.drawRoundedRect(card.translated(0, 8).adjusted(-i * 1.5, -i, i * 1.5, i * 2),
                                    12 + i, 12 + i);
        }
        painter.setBrush(systemColor(SystemColor::windowBackground).current());
        painter.setPen(QPen(systemColor(SystemColor::separator).current(), 0.5));
        painter.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), 12, 12);

        const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
        const QColor label = systemColor(SystemColor::label).current();
        QColor secondary = zrcolor::color(ZRColor::inkSecondary);
        double y = card.top() + kPadding;
        for (QAction* action : menu_->actions()) {
            if (!isShown(action))
                continue;
            const QRectF full(card.left() + kPadding, y, cardWidth_ - 2 * kPadding, 0);
            if (isHeader(action)) {
                const QRectF r(full.left() + 12, y + 4, full.width() - 24, 16);
                painter.setFont(menuFont(true, true));
                painter.setPen(secondary);
                painter.drawText(
                    r,
                    Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                    action->text());
                y += 22;
                continue;
            }
            if (action->isSeparator()) {
                painter.fillRect(QRectF(full.left() + 12, y + 5, full.width() - 24, 1),
                                 systemColor(SystemColor::separator).current());
                y += kSeparatorHeight;
                continue;
            }
            const QRectF r(full.left(), y, full.width(), kRowHeight);
            drawItem(painter, action, r, rtl, label, secondary);
            y += kRowHeight;
        }
    }

private:
    int contentHeight() const {
        int height = 2 * kPadding;
        for (QAction* action : menu_->actions()) {
            if (!isShown(action))
                continue;
            height += isHeader(action) ? 22 : action->isSeparator() ? kSeparatorHeight : kRowHeight;
        }
        return height;
    }

    void drawItem(QPainter& painter, QAction* action, const QRectF& r, bool rtl,
                  const QColor& label, const QColor& secondary) {
        const bool open = highlighted_ && action->menu();
        QColor text = open ? QColor(Qt::white) : action->isEnabled() ? label : secondary;
        if (!open && !action->isEnabled())
            text.setAlphaF(0.6);
        if (open) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(zrcolor::color(ZRColor::accent));
            painter.drawRoundedRect(r, 6, 6);
        }
        // Lays out from the leading edge: icon, title; from the trailing edge: chevron, shortcut,
        // badge.
        auto place = [&](double leading, double width) {
            return rtl ? QRectF(r.right() - leading - width, r.top(), width, r.height())
                       : QRectF(r.left() + leading, r.top(), width, r.height());
        };
        double lead = 10;
        if (!action->icon().isNull()) {
            const QRectF slot = place(lead, 16);
            QImage glyph = action->icon().pixmap(32, 32).toImage();
            {
                QPainter tint(&glyph);
                tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
                tint.fillRect(glyph.rect(), text);
            }
            painter.drawImage(QRectF(slot.center().x() - 7, slot.center().y() - 7, 14, 14), glyph);
        }
        lead += 16 + 8;
        double trail = 10;
        auto placeTrailing = [&](double width) {
            const QRectF slot = rtl ? QRectF(r.left() + trail, r.top(), width, r.height())
                                    : QRectF(r.right() - trail - width, r.top(), width, r.height());
            trail += width + 8;
            return slot;
        };
        const QFont small = menuFont(true, true);
        if (action->menu()) {
            const QRectF slot = placeTrailing(10);
            zrsymbol::paint(painter, slot.adjusted(0, 7, 0, -7),
                            rtl ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"),
                            text);
        }
        // The chord as the tray menu itself shows it, in the desktop's names.
        if (const QString keys = action->property("shortcutText").toString(); !keys.isEmpty()) {
            painter.setFont(menuFont(false, false));
            const double width = painter.fontMetrics().horizontalAdvance(keys) + 2;
            const QRectF slot = placeTrailing(width);
            QColor shortcut = open ? QColor(255, 255, 255, 204) : secondary;
            painter.save();
            painter.setPen(shortcut);
            painter.setLayoutDirection(Qt::LeftToRight);
            painter.drawText(slot, Qt::AlignVCenter | Qt::AlignLeft, keys);
            painter.restore();
        }
        if (const QString badge = action->property("badge").toString(); !badge.isEmpty()) {
            painter.setFont(small);
            const double width = painter.fontMetrics().horizontalAdvance(badge) + 12;
            const QRectF slot = placeTrailing(width);
            const QRectF capsule(slot.left(), slot.center().y() - 8, width, 16);
            QColor fill = secondary;
            fill.setAlphaF(0.25);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(capsule, 8, 8);
            painter.setPen(text);
            painter.drawText(capsule, Qt::AlignCenter, badge);
        }
        const QString title = action->property("title").isValid()
                                  ? action->property("title").toString()
                                  : action->text().section(QLatin1Char('\t'), 0, 0);
        painter.setFont(menuFont(false, false));
        painter.setPen(text);
        const double room = std::max(0.0, r.width() - lead - trail - 8);
        const QString shown = painter.fontMetrics().elidedText(title, Qt::ElideRight, int(room));
        painter.drawText(place(lead, room),
                         Qt::AlignVCenter | Qt::AlignAbsolute |
                             (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextSingleLine,
                         shown);
    }

    // Wide enough for every item whole: its icon, title, badge, chord and chevron.
    int contentWidth() const {
        double widest = kLeastCardWidth;
        const QFontMetricsF regular(menuFont(false, false)), small(menuFont(true, true));
        for (QAction* action : menu_->actions()) {
            if (!isShown(action) || action->isSeparator())
                continue;
            const QString title = action->property("title").isValid()
                                      ? action->property("title").toString()
                                      : action->text().section(QLatin1Char('\t'), 0, 0);
            double width = 10 + 16 + 8 + regular.horizontalAdvance(title) + 8 + 10;
            if (action->menu())
                width += 10 + 8;
            if (const QString keys = action->property("shortcutText").toString(); !keys.isEmpty())
                width += regular.horizontalAdvance(keys) + 2 + 8;
            if (const QString badge = action->property("badge").toString(); !badge.isEmpty())
                width += small.horizontalAdvance(badge) + 12 + 8;
            widest = std::max(widest, width + 2 * kPadding + 1);
        }
        return static_cast<int>(std::ceil(widest));
    }

    QMenu* menu_;
    bool highlighted_;
    int cardWidth_;
};

// The two cards side by side on a grey backdrop.
class MenuComposition : public QWidget {
public:
    MenuComposition(QMenu* menu, QMenu* submenu) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(24 - kShadowRoom / 2, 24 - kShadowRoom / 2, 24, 24);
        layout->setSpacing(4 - kShadowRoom);
        layout->addWidget(new MenuPreview(menu, true), 0, Qt::AlignTop);
        if (submenu) {
            auto* moved = new QWidget;
            auto* column = new QVBoxLayout(moved);
            column->setContentsMargins(0, 132, 0, 0);
            column->addWidget(new MenuPreview(submenu, false));
            column->addStretch(1);
            layout->addWidget(moved, 0, Qt::AlignTop);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), systemColor(SystemColor::windowBackground).current());
        painter.fillRect(rect(), QColor(142, 142, 147, int(0.35 * 255)));
    }
};

}  // namespace

QList<Report> renderTrayMenus(const QString& folder, const QString& label) {
    TrayController controller(false);
    for (const auto& [item, code] :
         {std::pair{controller.fullScreenItem, 15u}, std::pair{controller.regionItem, 14u},
          std::pair{controller.translateItem, 17u}, std::pair{controller.readSelectionItem, 1u},
          std::pair{controller.pauseItem, 49u}})
        applyHotkeyEquivalent(Hotkey{code, Hotkey::cmdKey | Hotkey::shiftKey}, item);
    controller.readSelectionItem->setVisible(true);
    controller.pauseItem->setEnabled(true);
    controller.stopItem->setEnabled(true);
    controller.isPaused = false;
    controller.setPaused();
    controller.exportAudioItem->setEnabled(true);
    controller.setStatusIcon(StatusIcon::reading, QStringLiteral("ZetoReader: reading"));
    controller.updatesItem->setVisible(true);
    controller.updatesItem->setEnabled(true);
    controller.setKeypadBadges(true);
    auto isolated = [](const QString& s) {
        return QStringLiteral(u"\u2068") + s + QStringLiteral(u"\u2069");
    };
    controller.setRecentDocuments(
        {{QUuid::createUuid(),
          formatted(localizedString(QStringLiteral(u"%@ · section %d of %d")),
                    {isolated(QStringLiteral(u"הנסיך הקטן")), 3, 12}),
          true, true},
         {QUuid::createUuid(),
          formatted(localizedString(QStringLiteral(u"%@ · finished")),
                    {isolated(QStringLiteral("Moby Dick"))}),
          true, false},
         {QUuid::createUuid(),
          formatted(localizedString(QStringLiteral(u"%@ · file not found")),
                    {isolated(QStringLiteral(u"שלום עולם"))}),
          false, false}});
    QMenu* submenu = nullptr;
    for (QAction* action : controller.menu()->actions())
        if (action->menu()) {
            submenu = action->menu();
            break;
        }
    return {renderWindow(new MenuComposition(controller.menu(), submenu), std::nullopt,
                         QStringLiteral("menu-bar-menu"), folder, label)};
}

}  // namespace zeto::UIGallery
