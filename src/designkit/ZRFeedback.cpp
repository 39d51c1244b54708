/*
 * Builds the kit's small feedback pieces: a badge that paints itself, and a toast and an empty
 * state assembled from other kit widgets in a layout. The badge measures and paints with the same
 * font, text and paddings, so sizeHint() and paintEvent() must be changed together. The toast and
 * the empty state are put together once, in their constructors, and their optional buttons exist
 * only when the caller supplied something for them to do. An accessor for a button that was not
 * made returns null.
 */
#include "designkit/ZRFeedback.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/foundation/Localization.h"
#include "app/foundation/TextDirection.h"
#include "designkit/ZRButton.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRSymbolView.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {
ZRBadge::ZRBadge(const QString& text, ZRBadgeTone tone, std::optional<QString> symbol,
                 QWidget* parent)
    : QWidget(parent), text_(text), tone_(tone), symbol_(std::move(symbol)) {
    // Fixed in both directions, so a layout neither stretches the capsule nor squeezes its text.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The text is painted rather than held in a label, so a screen reader learns it from this
    // name, which carries no direction mark.
    setAccessibleName(text);
}

ZRColor ZRBadge::textColor(ZRBadgeTone tone) {
    switch (tone) {
        case ZRBadgeTone::neutral:
            return ZRColor::inkSecondary;
        case ZRBadgeTone::accent:
            return ZRColor::link;
        // The three status tones have solid fills and share this text colour. A tone added later
        // would land here silently, so check it against its fill.
        default:
            return ZRColor::canvas;
    }
}

ZRColor ZRBadge::fillColor(ZRBadgeTone tone) {
    switch (tone) {
        case ZRBadgeTone::neutral:
            return ZRColor::surfaceSunk;
        case ZRBadgeTone::accent:
            return ZRColor::accentSoft;
        case ZRBadgeTone::success:
            return ZRColor::success;
        case ZRBadgeTone::warning:
            return ZRColor::warning;
        case ZRBadgeTone::danger:
            return ZRColor::danger;
    }
    // Reached only by a value outside the enum, as every tone returns above.
    return ZRColor::surfaceSunk;
}

// Used for both measuring and drawing, so a direction mark cannot make the two disagree.
QString ZRBadge::shownText() const {
    return withDirectionMark(text_);
}

QSize ZRBadge::sizeHint() const {
    const QFont font = textstyle::font(ZRTextStyle::caption);
    const QFontMetricsF fm(font);
    qreal width = fm.horizontalAdvance(shownText());
    // The gap of 4 counts only when there is text beside the symbol. With a text 40.2 wide and a
    // symbol of 12, the width is 56.2, rounded up to 57, plus 16 for padding: 73.
    if (symbol_)
        width += zrsymbol::sideForFont(font.pixelSize()) + (text_.isEmpty() ? 0 : 4);
    return {static_cast<int>(std::ceil(width)) + 16, static_cast<int>(std::ceil(fm.height())) + 4};
}

void ZRBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    zrpaint::fill(painter, QRectF(rect()), ZRShape::capsule(), zrcolor::color(fillColor(tone_)));
    const QFont font = textstyle::font(ZRTextStyle::caption);
    const QColor color = zrcolor::color(textColor(tone_));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // These insets are the 16 and 4 added in sizeHint(), split between the two sides.
    QRectF content = QRectF(rect()).adjusted(8, 2, -8, -2);
    if (symbol_) {
        const qreal side = zrsymbol::sideForFont(font.pixelSize());
        QRectF symbolRect(rtl ? content.right() - side : content.left(),
                          content.center().y() - side / 2, side, side);
        zrsymbol::paint(painter, symbolRect, *symbol_, color);
        // Takes the symbol and its gap off the side it was drawn on: a symbol of 12 moves the left
        // edge by 16, or the right edge when the layout runs right to left.
        content.adjust(rtl ? 0 : side + 4, 0, rtl ? -(side + 4) : 0, 0);
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(content, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     shownText());
}

ZRToast::ZRToast(const QString& message, ZRStatusKind kind, std::optional<QString> actionTitle,
                 std::function<void()> action, std::function<void()> onDismiss, QWidget* parent)
    : ZRFloatingSurface(18, parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(new ZRStatusIcon(kind, this), 0, Qt::AlignVCenter);
    message_ = new ZRText(withDirectionMark(message), ZRTextStyle::body, ZRColor::ink, this);
    message_->setStyle(ZRTextStyle::body, QFont::Medium);
    message_->setSystemColor(SystemColor::label);
    message_->setWraps(true);
    // The only item with stretch, so the message takes the spare width and wraps while icon and
    // buttons keep their size.
    row->addWidget(message_, 1);
    // Both are needed: a title without an action would give a button whose click calls an empty
    // std::function, which throws.
    if (actionTitle && action) {
        actionButton_ =
            new ZRButton(*actionTitle, ZRButtonKind::secondary, ZRButtonSize::small, this);
        // The lambda keeps its own copy of the action, and the connection ends when the toast is
        // destroyed.
        connect(actionButton_, &QAbstractButton::clicked, this, [action] { action(); });
        row->addWidget(actionButton_, 0, Qt::AlignVCenter);
    }
    if (onDismiss) {
        dismissButton_ = new ZRButton(QString(), ZRButtonKind::plain, ZRButtonSize::small, this);
        dismissButton_->setSymbol(QString::fromLatin1(sym::xmark));
        // The button shows only a symbol and has no text, so without this name a screen reader
        // would have nothing to read.
        dismissButton_->setAccessibleName(localizedString(QStringLiteral("Dismiss")));
        connect(dismissButton_, &QAbstractButton::clicked, this, [onDismiss] { onDismiss(); });
        row->addWidget(dismissButton_, 0, Qt::AlignVCenter);
    }
}

ZREmptyState::ZREmptyState(const QString& symbol, const QString& title,
                           std::optional<QString> message, std::optional<QString> actionTitle,
                           std::function<void()> action, QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(32, 32, 32, 32);
    stack->setSpacing(12);
    // The symbol scales with the display style: at a size of 30 its side would be 39.
    const int side = static_cast<int>(std::round(textstyle::pixelSize(ZRTextStyle::display) * 1.3));
    stack->addWidget(new ZRSymbolView(symbol, side, ZRColor::inkTertiary, this), 0,
                     Qt::AlignHCenter);
    auto* titleText =
        new ZRText(withDirectionMark(title), ZRTextStyle::headline, ZRColor::ink, this);
    titleText->setAlignment(Qt::AlignHCenter);
    titleText->setWraps(true);
    stack->addWidget(titleText);
    if (message) {
        auto* messageText = new ZRText(withDirectionMark(*message), ZRTextStyle::callout,
                                       ZRColor::inkSecondary, this);
        messageText->setAlignment(Qt::AlignHCenter);
        messageText->setWraps(true);
        stack->addWidget(messageText);
    }
    // As in the toast, a title or an action alone makes no button.
    if (actionTitle && action) {
        actionButton_ =
            new ZRButton(*actionTitle, ZRButtonKind::primary, ZRButtonSize::regular, this);
        connect(actionButton_, &QAbstractButton::clicked, this, [action] { action(); });
        // Comes on top of the stack's own spacing, setting the button a little apart from the
        // text.
        stack->addSpacing(4);
        stack->addWidget(actionButton_, 0, Qt::AlignHCenter);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

}  // namespace zeto
