/*
 * Builds and paints one book of the shelf: a cover that acts as a button, corner buttons over it,
 * and a title, details line and progress bar below. The card turns its book and actions into
 * closures holding their own copies, shared by clicks, context menu and accessibility actions.
 * Hover, focus and a reveal from outside meet in refresh, which lifts the cover and shows or hides
 * the corner buttons. The cover animates lift, press and conversion ring and reads them back when
 * painting. LibraryCardMeasure finds a card's height without building one, so its sums must match
 * the card's layout.
 */
#include "library/LibraryBookCard.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRProgressBar.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"
#include "designkit/ZRWrappedTitle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "library/ConversionOverlay.h"
#include "library/CoverCache.h"
#include "library/LibraryCornerButton.h"

namespace zeto {

namespace {

// Width over height, the same ratio as the 240 × 340 points of coverSize, so an image of that
// shape fills the box without losing an edge.
constexpr qreal coverAspect = 12.0 / 17.0;
constexpr qreal coverRadius = 11;

// The cover as assistive technologies see it: one button for the whole book.
class CoverAccessible : public QAccessibleWidget {
public:
    explicit CoverAccessible(LibraryCoverButton* cover)
        : QAccessibleWidget(cover, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name:
                return cover()->accessibleName();
            case QAccessible::Value:
                return cover()->accessibleValue;
            case QAccessible::Description:
                return cover()->accessibleHint;
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QStringList actionNames() const override {
        QStringList names;
        // The press is offered only while the cover is enabled. The named actions don't depend on
        // that: a ready book that cannot be opened can still be starred.
        if (cover()->isEnabled())
            names << pressAction();
        for (const auto& [name, action] : cover()->accessibleActions) names << name;
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (cover()->isEnabled())
                cover()->click();
            return;
        }
        // A copy: the action may rebuild the shelf, and this cover with it.
        for (const auto& [actionName, action] : QList(cover()->accessibleActions))
            if (actionName == name && action) {
                // The action may have destroyed the cover, so nothing of this object is touched
                // after the call.
                action();
                return;
            }
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The cast holds because coverFactory makes this interface for a LibraryCoverButton only.
    LibraryCoverButton* cover() const { return static_cast<LibraryCoverButton*>(widget()); }
};

QAccessibleInterface* coverFactory(const QString&, QObject* object) {
    if (auto* cover = qobject_cast<LibraryCoverButton*>(object))
        return new CoverAccessible(cover);
    return nullptr;
}

bool reducesMotion() {
    return ZRAppearance::shared().reduceMotion();
}

// A bare widget of the caption symbol's size that draws nothing itself:
// LibraryBookCard::eventFilter knows it by its object name and paints the symbol.
// LibraryCardMeasure uses it for its size alone.
QWidget* headphonesIcon(QWidget* parent) {
    auto* headphones = new QWidget(parent);
    const qreal side = zrsymbol::sideForFont(textstyle::pixelSize(ZRTextStyle::caption));
    headphones->setFixedSize(int(side), int(side));
    headphones->setObjectName(QStringLiteral("headphones"));
    return headphones;
}

ZRText* metaText(const QString& text, QWidget* parent) {
    auto* meta = new ZRText(text, ZRTextStyle::caption, ZRColor::inkSecondary, parent);
    meta->setWraps(false);
    return meta;
}

// A 480 × 680 image shrinks to 30 × 42 pixels and is stretched back to its old size. The minimum
// of 1 keeps an image under 16 pixels on a side from shrinking to an empty one.
QImage blurredCopy(const QImage& image) {
    if (image.isNull())
        return image;
    // Down and up again: an 8-pt blur is all the veil needs behind it.
    const QImage small =
        image.scaled(std::max(1, image.width() / 16), std::max(1, image.height() / 16),
                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

LibraryCoverButtonStyle::Shadow LibraryCoverButtonStyle::shadow(bool lifted) {
    return lifted ? Shadow{0.22, 18, 8} : Shadow{0.14, 1.5, 1};
}

// Like `scale` below, gives the value at the far end of the movement. With reduced motion both
// return their resting values, 0 and 1, so paintEvent needs no separate case for it.
qreal LibraryCoverButtonStyle::lift(bool lifted, bool reduceMotion) {
    return lifted && !reduceMotion ? 2 : 0;
}

qreal LibraryCoverButtonStyle::scale(bool pressed, bool reduceMotion) {
    return pressed && !reduceMotion ? 0.98 : 1;
}

LibraryCoverButton::LibraryCoverButton(const LibraryBook& book, QWidget* parent)
    : ZRControl(parent),
      book_(book),
      lift_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, QVariant(0.0))),
      press_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, QVariant(0.0))),
      ring_(new ZRAnimatedValue(this, ZRMotion::Curve::standard, QVariant(book.status.fraction))) {
    // After the kit's own factory, so it is asked first.
    static const bool installed = [] {
        QAccessible::installFactory(coverFactory);
        return true;
    }();
    (void)installed;
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (!book_.status.isReady())
        blurred_ = blurredCopy(book_.cover);
    // Only a cover left to the cache has to wait for one. The slot isn't told which cover arrived,
    // so awaitingCover_, set by the latest paint, limits the repaint to covers that still have no
    // art.
    if (book_.cover.isNull() && book_.coverSource)
        connect(&CoverCache::shared(), &CoverCache::coverReady, this, [this] {
            if (awaitingCover_)
                update();
        });
    // A disabled button sends no clicks, so a book that isn't ready or cannot be opened doesn't
    // reach the open action through its cover.
    setEnabled(book_.isOpenable && book_.status.isReady());
    setAccessibleName(book_.title);
}

// The card's refresh calls this on every hover, focus or reveal change, so an unchanged state
// returns early and leaves a running animation alone. The change is animated only while the cover
// is visible.
void LibraryCoverButton::setLifted(bool lifted) {
    if (lifted_ == lifted)
        return;
    lifted_ = lifted;
    lift_->setTarget(lifted ? 1.0 : 0.0, isVisible());
}

void LibraryCoverButton::controlStateChanged() {
    press_->setTarget(controlState().isPressed ? 1.0 : 0.0, isVisible());
    update();
}

// Puts the ring at `fraction` at once, then lets it travel to the book's own fraction. Together
// with shownFraction, this lets a new cover carry on from where another one's ring stood. In the
// opposite order the ring would end at `fraction`.
void LibraryCoverButton::setShownFraction(double fraction) {
    ring_->setTarget(fraction, false);
    ring_->setTarget(book_.status.fraction);
}

double LibraryCoverButton::shownFraction() const {
    return ring_->real();
}

int LibraryCoverButton::heightForWidth(int width) const {
    return coverHeight(width);
}

// Static, so that LibraryCardMeasure can use it without a cover. A width of 120 gives 170; a width
// of 100 gives 141.67, rounded to 142.
int LibraryCoverButton::coverHeight(int width) {
    return int(std::round(width / coverAspect));
}

// Keeps the unrounded height, so it can differ from the widget's by up to half a pixel: 141.67 in
// a widget 142 high.
QRectF LibraryCoverButton::artRect() const {
    const qreal w = width();
    return QRectF(0, 0, w, w / coverAspect);
}

QRectF LibraryCoverButton::focusRect() const {
    return artRect();
}

void LibraryCoverButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool reduce = reducesMotion();
    QRectF box = artRect();
    // Each animated share is the way from the resting value to the other one.
    const double lifted = lift_->real(), pressed = press_->real();
    // Half a press gives 1 + (0.98 - 1) × 0.5 = 0.99. With reduced motion the bracket is zero and
    // the scale stays 1.
    const qreal scale = 1 + (LibraryCoverButtonStyle::scale(true, reduce) - 1) * pressed;
    // Moving to the centre and back makes the cover shrink about its middle instead of its top
    // left corner. The lift joins the move back, so shadow, art and border all rise together.
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.translate(-box.center() -
                      QPointF(0, LibraryCoverButtonStyle::lift(true, reduce) * lifted));

    const QPainterPath shape = ZRShape::rounded(coverRadius).path(box);
    // A soft shadow: the shape offset down, in a few widening, fading rings; the resting and the
    // lifted one cross-fade.
    for (const auto& [up, share] : {std::pair{false, 1 - lifted}, std::pair{true, lifted}}) {
        // Fully at rest or fully lifted, one of the two shadows has no share and is skipped.
        if (share <= 0)
            continue;
        const auto shadow = LibraryCoverButtonStyle::shadow(up);
        const int rings = up ? 6 : 2;
        for (int i = rings; i >= 1; --i) {
            // Lifted, a radius of 18 over 6 rings gives spreads of 9, 7.5 and so on down to 1.5,
            // each filled with an alpha of 255 × 0.22 / 6, cut to 9, at full share. The rings
            // overlap, so the shadow is densest close to the shape and thins outwards.
            const qreal spread = shadow.radius * i / rings / 2;
            painter.fillPath(
                ZRShape::rounded(coverRadius + spread)
                    .path(
                        box.adjusted(-spread, -spread, spread, spread).translated(0, shadow.down)),
                QColor(0, 0, 0, int(255 * shadow.opacity * share / rings)));
        }
    }

    // Bounds the clip and the opacity. Without the matching restore, the inner border would be
    // clipped as well, and faded on a book that cannot be opened.
    painter.save();
    painter.setClipPath(shape);
    painter.setOpacity(book_.isOpenable ? 1.0 : 0.45);
    // A book that isn't ready shows only its blurred copy. A ready one without an image of its own
    // asks the cache, at the size and pixel ratio being painted. If there is still no art, the
    // sunken surface colour fills the box.
    QImage art = book_.status.isReady() ? book_.cover : blurred_;
    if (art.isNull() && book_.status.isReady() && book_.coverSource)
        art = CoverCache::shared().cover(*book_.coverSource, box.size(), devicePixelRatioF());
    awaitingCover_ = art.isNull() && book_.coverSource;
    if (!art.isNull()) {
        // Aspect fill: the part outside the box is cut off.
        const QSizeF source = art.deviceIndependentSize();
        // The larger ratio covers both sides. A 100 × 100 image in a 120 × 170 box takes 1.7
        // rather than 1.2, is drawn 170 × 170, and loses 25 at the left and at the right to the
        // clip.
        const qreal fill = std::max(box.width() / source.width(), box.height() / source.height());
        const QSizeF drawn = source * fill;
        painter.drawImage(
            QRectF(box.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn), art);
    } else {
        painter.fillRect(box, zrcolor::color(ZRColor::surfaceSunk));
    }
    // Painted before the restore, so the overlay keeps to the cover's rounded corners.
    if (!book_.status.isReady())
        ConversionOverlay::paint(painter, box, ring_->real());
    painter.restore();
    zrpaint::innerBorder(painter, box, ZRShape::rounded(coverRadius),
                         zrcolor::color(ZRColor::ink, 0.14));
}

// Members are filled in before they are used: bookAction copies out of actions_ and book_, the
// corner row needs the cover as its parent, and the closing refresh reads the cover and the corner
// buttons.
LibraryBookCard::LibraryBookCard(LibraryBook book, LibraryActions actions, QWidget* parent)
    : QWidget(parent), book_(std::move(book)), actions_(std::move(actions)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_Hover);
    const bool ready = book_.status.isReady();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    cover_ = new LibraryCoverButton(book_, this);
    cover_->installEventFilter(this);
    connect(cover_, &QAbstractButton::clicked, this, bookAction(&LibraryActions::open));
    column->addWidget(cover_);

    if (ready) {
        // A child of the cover but in no layout of the cover's, so it floats over the art and
        // placeCornerRow has to position it. A book that isn't ready gets no row and no corner
        // buttons.
        cornerRow_ = new QWidget(cover_);
        auto* row = new QHBoxLayout(cornerRow_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        if (book_.audiobookURL) {
            auto* trash = new LibraryCornerButton(
                QStringLiteral("trash"), localizedString(QStringLiteral("Delete Audiobook")),
                LibraryCornerButton::Tone::danger, bookAction(&LibraryActions::remove), cornerRow_);
            auto* folder = new LibraryCornerButton(
                QStringLiteral("folder"), localizedString(QStringLiteral("Show in File Manager")),
                LibraryCornerButton::Tone::neutral, revealAction(), cornerRow_);
            corner_ << trash << folder;
        }
        star_ = new LibraryCornerButton(
            book_.isStarred ? QStringLiteral("star.fill") : QStringLiteral("star"),
            localizedString(book_.isStarred ? QStringLiteral("Remove Star")
                                            : QStringLiteral("Star")),
            book_.isStarred ? LibraryCornerButton::Tone::starred
                            : LibraryCornerButton::Tone::neutral,
            bookAction(&LibraryActions::toggleStar), cornerRow_);
        if (book_.isStarred)
            star_->setAccessibleDescription(localizedString(QStringLiteral("Starred")));
        corner_ << star_;
        for (LibraryCornerButton* button : corner_) {
            row->addWidget(button);
            // Focus moving into or out of a corner button has to reach refresh, or the row would
            // not follow the keyboard.
            button->installEventFilter(this);
        }
    }

    auto* info = new QVBoxLayout();
    info->setContentsMargins(2, 0, 2, 0);
    info->setSpacing(4);
    title_ =
        new ZRWrappedTitle(book_.title, ZRTextStyle::headline, 2, Qt::AlignLeading, true, this);
    title_->setColor(book_.isOpenable ? ZRColor::ink : ZRColor::inkTertiary);
    info->addWidget(title_);

    details_ = new QWidget(this);
    auto* detailsRow = new QHBoxLayout(details_);
    detailsRow->setContentsMargins(0, 0, 0, 0);
    detailsRow->setSpacing(4);
    // The icon and the spoken hint go by hasAudiobook, while the buttons and menu entries that
    // reveal or delete go by audiobookURL.
    if (book_.hasAudiobook) {
        auto* headphones = headphonesIcon(details_);
        headphones->installEventFilter(this);
        detailsRow->addWidget(headphones);
    }
    detailsRow->addWidget(metaText(book_.meta, details_), 1);
    info->addWidget(details_);
    if (book_.progress && ready) {
        info->addSpacing(2);
        progress_ = new ZRProgressBar(*book_.progress, this);
        info->addWidget(progress_);
    }
    column->addLayout(info);

    cover_->accessibleValue = accessibilityValue();
    cover_->accessibleHint = accessibilityHint();
    cover_->accessibleActions = accessibilityActions();
    refresh();
}

// The id may belong to another book: the actions show only if it equals this card's, and passing
// none takes the reveal back.
void LibraryBookCard::setRevealedBook(std::optional<QUuid> id) {
    revealedBook_ = id;
    refresh();
}

// Focus counts as well as hover, on the cover or on a corner button; otherwise a button could hold
// the keyboard focus at zero opacity.
bool LibraryBookCard::showsActions() const {
    if (!book_.status.isReady())
        return false;
    bool focused = cover_->hasFocus();
    for (const LibraryCornerButton* button : corner_) focused = focused || button->hasFocus();
    return revealedBook_ == book_.id || hovered_ || focused;
}

// Applies the current state in one go, so it can be called after any change. The lift follows
// hover alone, not focus or reveal. A starred book's star stays visible even when the other
// buttons are hidden.
void LibraryBookCard::refresh() {
    const bool shows = showsActions();
    cover_->setLifted(hovered_ && book_.isOpenable && book_.status.isReady());
    for (LibraryCornerButton* button : corner_)
        button->setShownOpacity(shows || (button == star_ && book_.isStarred) ? 1.0 : 0.0);
    placeCornerRow();
}

// Keeps the row 8 from the cover's top and trailing edge. On a cover 120 wide, a row 80 wide
// starts at 120 - 8 - 80 = 32; in a right-to-left layout it starts at 8.
void LibraryBookCard::placeCornerRow() {
    if (!cornerRow_)
        return;
    cornerRow_->adjustSize();
    const QSize size = cornerRow_->sizeHint();
    const int x = layoutDirection() == Qt::RightToLeft ? 8 : cover_->width() - 8 - size.width();
    cornerRow_->setGeometry(QRect(QPoint(x, 8), size));
}

// Repeats by hand what the constructor's layouts add up to: the column spacing of 8, the title
// narrowed by the two side margins of 2, and the info spacing of 4. A change to those numbers must
// be made here and in LibraryCardMeasure::height too.
int LibraryBookCard::heightForWidth(int width) const {
    int height = cover_->heightForWidth(width) + 8 + title_->heightForWidth(width - 4) + 4 +
                 details_->sizeHint().height();
    if (progress_)
        height += 4 + 2 + 4;
    return height;
}

void LibraryBookCard::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    refresh();
    QWidget::enterEvent(event);
}

void LibraryBookCard::leaveEvent(QEvent* event) {
    hovered_ = false;
    refresh();
    QWidget::leaveEvent(event);
}

void LibraryBookCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeCornerRow();
}

// Qt moves the focus before it sends these events, so refresh already sees the new holder. When
// focus passes from the cover to a corner button, the row therefore stays shown.
bool LibraryBookCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        refresh();
    // The row's place depends on the cover's width, which the layout can change apart from the
    // card's own resize event.
    if (event->type() == QEvent::Resize && watched == cover_)
        placeCornerRow();
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("headphones")) {
        auto* icon = static_cast<QWidget*>(watched);
        QPainter painter(icon);
        zrsymbol::paint(painter, QRectF(icon->rect()), QStringLiteral("headphones"),
                        zrcolor::color(ZRColor::inkSecondary));
        // The symbol is drawn, so the event stops here and the bare widget's own painting doesn't
        // run.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Empty for a book that isn't ready, and then contextMenuEvent opens no menu. Open stays listed
// but disabled when the book cannot be opened.
QList<LibraryBookCard::MenuItem> LibraryBookCard::menuItems() const {
    if (!book_.status.isReady())
        return {};
    QList<MenuItem> items;
    items.append({localizedString(QStringLiteral("Open")), book_.isOpenable, false,
                  bookAction(&LibraryActions::open)});
    items.append(
        {localizedString(book_.isStarred ? QStringLiteral("Remove Star") : QStringLiteral("Star")),
         true, false, bookAction(&LibraryActions::toggleStar)});
    if (book_.audiobookURL) {
        items.append(
            {localizedString(QStringLiteral("Show in File Manager")), true, true, revealAction()});
        items.append({localizedString(QStringLiteral("Delete Audiobook")), true, false,
                      bookAction(&LibraryActions::remove)});
    }
    return items;
}

void LibraryBookCard::contextMenuEvent(QContextMenuEvent* event) {
    const QList<MenuItem> items = menuItems();
    if (items.isEmpty())
        return;
    // Held by the window, not the card: a read that ends while the menu is open republishes the
    // shelf under it, and the user's click must still land on the menu, not on the cover beneath.
    auto* menu = new QMenu(window());
    for (const MenuItem& item : items) {
        if (item.separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(item.title);
        action->setEnabled(item.enabled);
        // The menu, not the card, is the connection's context, and each trigger carries its own
        // copies, so an entry still works after the card is gone.
        connect(action, &QAction::triggered, menu, item.trigger);
    }
    popUpMenu(menu, event->globalPos());
}

// Open is left out because the cover's press action already does it.
QList<LibraryCoverButton::NamedAction> LibraryBookCard::accessibilityActions() const {
    if (!book_.status.isReady())
        return {};
    QList<LibraryCoverButton::NamedAction> actions{
        {localizedString(book_.isStarred ? QStringLiteral("Remove Star") : QStringLiteral("Star")),
         bookAction(&LibraryActions::toggleStar)}};
    if (book_.audiobookURL) {
        actions.append({localizedString(QStringLiteral("Show in File Manager")), revealAction()});
        actions.append({localizedString(QStringLiteral("Delete Audiobook")),
                        bookAction(&LibraryActions::remove)});
    }
    return actions;
}

// Captures the chosen function and the book's id by value, not `this`, so the closure may outlive
// the card. An action that was not supplied becomes a call that does nothing.
std::function<void()> LibraryBookCard::bookAction(
    std::function<void(const QUuid&)> LibraryActions::*action) const {
    return [call = actions_.*action, id = book_.id] {
        if (call)
            call(id);
    };
}

std::function<void()> LibraryBookCard::revealAction() const {
    // Calling an empty std::function throws, so the users of this method in the card first check
    // that audiobookURL is set.
    if (!book_.audiobookURL)
        return {};
    return [call = actions_.reveal, url = *book_.audiobookURL] {
        if (call)
            call(url);
    };
}

// Joins what the card shows into one phrase: a progress of 0.42 on a starred book reads as its
// meta text, then "42% listened", then "Starred". Zero progress is not mentioned.
QString LibraryBookCard::accessibilityValue() const {
    QStringList parts{book_.meta};
    if (book_.progress && *book_.progress > 0)
        parts << formatted(Localization::shared().string(QStringLiteral("%d%% listened")),
                           {qint64(std::round(*book_.progress * 100))});
    if (book_.isStarred)
        parts << localizedString(QStringLiteral("Starred"));
    return parts.join(QStringLiteral(", "));
}

QString LibraryBookCard::accessibilityHint() const {
    return localizedString(book_.hasAudiobook ? QStringLiteral("Plays the audiobook")
                                              : QStringLiteral("Reads the document aloud"));
}

// The title's height is taken once from an empty title, so it holds for every book. Its style,
// limit of 2 and other settings must stay those of the card's title. The details row is built like
// the card's, but kept hidden and reused for measuring.
LibraryCardMeasure::LibraryCardMeasure(QWidget* parent)
    : title_(
          ZRWrappedTitle(QString(), ZRTextStyle::headline, 2, Qt::AlignLeading, true).boxHeight()),
      details_(new QWidget(parent)) {
    details_->hide();
    auto* row = new QHBoxLayout(details_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    headphones_ = headphonesIcon(details_);
    meta_ = metaText(QString(), details_);
    row->addWidget(headphones_);
    row->addWidget(meta_, 1);
}

// Lays out the row only for a meta text not met before and remembers the height. The two tables
// are separate because the icon can make the same text's row taller.
int LibraryCardMeasure::detailsHeight(const LibraryBook& book) {
    QHash<QString, int>& known = book.hasAudiobook ? withHeadphones_ : withoutHeadphones_;
    if (const auto found = known.constFind(book.meta); found != known.cend())
        return *found;
    // A layout leaves out a child that was hidden explicitly, so this decides whether the icon
    // counts, even though the row itself stays hidden.
    headphones_->setVisible(book.hasAudiobook);
    meta_->setText(book.meta);
    return *known.insert(book.meta, details_->sizeHint().height());
}

int LibraryCardMeasure::height(const LibraryBook& book, int width) {
    // As LibraryBookCard::heightForWidth adds up its parts.
    int height = LibraryCoverButton::coverHeight(width) + 8 + title_ + 4 + detailsHeight(book);
    // The same condition under which the card's constructor adds its progress bar, and the same 10
    // that its heightForWidth adds. If they differed, the measured height would not fit the card.
    if (book.progress && book.status.isReady())
        height += 4 + 2 + 4;
    return height;
}

}  // namespace zeto
