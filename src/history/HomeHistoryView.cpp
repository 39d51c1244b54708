/*
 * Shows the reading history as days of rows inside the page's scroll area, and makes row widgets
 * only near the visible part. Entries become slots, one for each entry within the page limit,
 * holding its day, position and height. A data change runs rebuild and relayout, a width change
 * runs layoutAt, and scrolling, moving or resizing ends in placeRows, which makes and retires rows
 * to match the view. Heights come from a measuring helper, so a row need not exist to have a
 * place. Since not every row exists, the view also moves the Tab focus itself, by slot.
 */
#include "history/HomeHistoryView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "designkit/ZRButton.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRIconTile.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTabFocus.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "history/HistoryText.h"
#include "history/HomeFormatting.h"
#include "history/HomeSectionHeader.h"
#include "history/HomeView.h"
#include "history/ReadingHistoryRecorder.h"

namespace zeto {

namespace {

constexpr qreal kCardRadius = 11;

QString copyTitle() {
    return localizedString(QStringLiteral("Copy Text"));
}
QString deleteTitle() {
    return localizedString(QStringLiteral("Delete from History"));
}

// The rows of one day on the group background; rows clip their tint to its corners.
class DayCard : public ZRGroupBackground {
public:
    explicit DayCard(QWidget* parent) : ZRGroupBackground(kCardRadius, parent) {}
};

// The accent circle with the row's action symbol, shown while the row is hovered.
void copyToClipboard(const QString& text) {
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace

HistorySourceBadge::HistorySourceBadge(const ReadingHistoryEntry& entry, QWidget* parent)
    : QWidget(parent) {
    if (entry.kind == ReadingHistoryKind::document) {
        symbol_ = QString::fromLatin1(sym::doc_text);
    } else {
        icon_ = historyAppIcon(entry.sourceBundleID);
        // An entry with neither an icon nor an application name is shown with this application's
        // icon. Whenever the icon is still null after that, a symbol is set, and paintEvent relies
        // on this to have one of the two to draw.
        if (icon_.isNull() && !entry.sourceAppName)
            icon_ = ownApplicationIcon();
        if (icon_.isNull())
            symbol_ = QString::fromLatin1(sym::macwindow);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 8, 2);  // leading, top, trailing, bottom
    row->setSpacing(4);
    // Keeps room in the layout for the 16 by 16 box that paintEvent draws 4 from the leading edge;
    // the two have to change together.
    row->addSpacing(16);  // the icon, painted
    auto* name = new WordBoundaryText(historySourceName(entry),
                                      textstyle::font(ZRTextStyle::caption), 1, true, this);
    name->setColorToken(ZRColor::inkSecondary);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(name);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HistorySourceBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    zrpaint::fill(painter, QRectF(rect()), ZRShape::capsule(), zrcolor::color(ZRColor::ink, 0.06));
    QRectF box(4, (height() - 16) / 2.0, 16, 16);
    // The layout mirrors itself, but painted content does not, so the box is moved to the right
    // edge by hand.
    if (layoutDirection() == Qt::RightToLeft)
        box.moveRight(width() - 4);
    if (!icon_.isNull())
        icon_.paint(&painter, box.toRect());
    else
        zrsymbol::paint(painter, box.adjusted(1, 1, -1, -1), symbol_,
                        zrcolor::color(ZRColor::inkSecondary));
}

HomeHistoryRow::HomeHistoryRow(ReadingHistoryEntry entry, bool isLast, std::function<void()> reread,
                               std::function<void()> remove, QWidget* parent)
    : ZRControl(parent),
      entry_(std::move(entry)),
      isLast_(isLast),
      language_(Localization::shared().language),
      reread_(std::move(reread)),
      remove_(std::move(remove)),
      tint_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)),
      iconOpacity_(new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0)) {
    installHomeAccessibility();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);

    auto* time = new ZRText(historyTimeText(entry_.startedAt), ZRTextStyle::mono,
                            ZRColor::inkTertiary, this);
    // HomeHistoryRowMeasure sets up its own time label with this width and top margin. A change
    // here must be made there too, or measured heights would no longer match the rows.
    time->setMinimumWidth(64);
    time->setContentsMargins(0, 2, 0, 0);
    time->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    time->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(time, 0, Qt::AlignTop);

    auto* main = new QVBoxLayout();
    main->setSpacing(8);
    auto* line = new QHBoxLayout();
    line->setSpacing(8);
    line->addWidget(new HistorySourceBadge(entry_, this), 0, Qt::AlignVCenter);
    if (entry_.kind == ReadingHistoryKind::translation) {
        auto* translated =
            new ZRBadge(localizedString(QStringLiteral("Translated")), ZRBadgeTone::neutral,
                        QString::fromLatin1(sym::character_bubble), this);
        translated->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(translated, 0, Qt::AlignVCenter);
    }
    line->addStretch(1);
    line->addSpacing(8);
    if (entry_.duration >= 30) {
        auto* duration = new ZRText(historyDurationText(entry_.duration), ZRTextStyle::caption,
                                    ZRColor::inkTertiary, this);
        duration->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(duration, 0, Qt::AlignVCenter);
    }
    main->addLayout(line);
    auto* snippet = new WordBoundaryText(snippetParagraphs(entry_),
                                         textstyle::font(ZRTextStyle::body), 2, this);
    snippet->setColorToken(ZRColor::ink);
    // The direction is set on the preview alone, so Hebrew text reads from the right in an English
    // interface without turning the rest of the row around.
    snippet->setLayoutDirection(snippetDirection(entry_));
    snippet->setAttribute(Qt::WA_TransparentForMouseEvents);
    main->addWidget(snippet);
    snippet_ = snippet;
    row->addLayout(main, 1);

    auto* actionIcon = new ZRIconTile(
        QString::fromLatin1(entry_.kind == ReadingHistoryKind::document ? sym::arrow_up_forward_app
                                                                        : sym::play_fill),
        {24, ZRShape::circle(), ZRColor::accent, ZRColor::onAccent, ZRTextStyle::callout}, this);
    actionIcon->followOpacity(iconOpacity_);
    actionIcon_ = actionIcon;
    actionIcon_->setContentsMargins(0, 2, 0, 0);
    row->addWidget(actionIcon_, 0, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, [this] { composedDefaultAction(); });
}

QStringList HomeHistoryRow::snippetParagraphs(const ReadingHistoryEntry& entry) {
    // The full text is preferred, then the opening of a document. With neither, an empty text is
    // passed and the preview is the one-line snippet.
    return historyPreviewParagraphs(
        entry.snippet,
        entry.rereadText.isEmpty() ? entry.documentOpening.value_or(QString()) : entry.rereadText,
        ReadingHistoryRecorder::kSnippetLimit);
}

Qt::LayoutDirection HomeHistoryRow::snippetDirection(const ReadingHistoryEntry& entry) {
    // Text detected as anything but right-to-left is laid out left to right.
    return textdirection::detect(entry.snippet) == TextDirection::rtl ? Qt::RightToLeft
                                                                      : Qt::LeftToRight;
}

// Lets a row stay in place when the list gets new callbacks. What the row shows is not touched;
// placeRows replaces a row whose entry has changed.
void HomeHistoryRow::setActions(std::function<void()> reread, std::function<void()> remove) {
    reread_ = std::move(reread);
    remove_ = std::move(remove);
}

// The test for keeping a row. The last row of a day has no separator, so a row that stops being
// last, or becomes it, also has to be made again.
bool HomeHistoryRow::shows(const ReadingHistoryEntry& entry, bool isLast) const {
    return entry_ == entry && isLast_ == isLast && language_ == Localization::shared().language;
}

double HomeHistoryRow::actionIconOpacity() const {
    return iconOpacity_->real();
}

void HomeHistoryRow::controlStateChanged() {
    const ZRControlState state = controlState();
    tint_->setTarget(state.isPressed ? 0.08 : state.isHovered ? 0.04 : 0.0);
    iconOpacity_->setTarget(state.isHovered ? 1.0 : 0.0);
    actionIcon_->update();
}

void HomeHistoryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card's rounded shape is in the card's coordinates, so it is shifted by the row's
    // position: for a row at y = 72 it moves up by 72. Only the first and last rows are then cut
    // by the corners. A row made for measuring has no card as parent and is not clipped.
    if (auto* card = dynamic_cast<DayCard*>(parentWidget())) {
        QPainterPath clip = ZRShape::rounded(kCardRadius).path(QRectF(card->rect()));
        painter.setClipPath(clip.translated(-QPointF(pos())));
    }
    if (tint_->real() > 0)
        painter.fillRect(rect(), zrcolor::color(ZRColor::ink, tint_->real()));
    if (!isLast_) {
        // The line starts 16 in from the leading edge and runs to the trailing one. In a
        // right-to-left layout it keeps its width and moves to x = 0, which leaves the gap on the
        // right.
        QRectF separator(16, height() - 1, width() - 16, 1);
        if (layoutDirection() == Qt::RightToLeft)
            separator.moveLeft(0);
        painter.fillRect(separator, zrcolor::color(ZRColor::separator));
    }
    actionIcon_->update();
}

QString HomeHistoryRow::copiedText(const ReadingHistoryEntry& entry) {
    return entry.rereadText.isEmpty() ? entry.snippet : entry.rereadText;
}

void HomeHistoryRow::copyText() const {
    copyToClipboard(copiedText(entry_));
}

QString HomeHistoryRow::accessibilityValue(const ReadingHistoryEntry& entry) {
    QStringList parts{historySourceName(entry)};
    if (entry.kind == ReadingHistoryKind::translation)
        parts << localizedString(QStringLiteral("Translated"));
    parts << historyTimeText(entry.startedAt);
    if (entry.duration >= 30)
        parts << historyDurationText(entry.duration);
    return parts.join(QStringLiteral(", "));
}

ComposedAccessible::Description HomeHistoryRow::composedDescription() const {
    Description d;
    d.label = entry_.snippet;
    d.value = accessibilityValue(entry_);
    d.hint = entry_.kind == ReadingHistoryKind::document
                 ? localizedString(QStringLiteral("Opens the document where you left off"))
                 : localizedString(QStringLiteral("Reads it again"));
    return d;
}

void HomeHistoryRow::composedDefaultAction() {
    if (reread_)
        reread_();
}

QList<ComposedAccessible::NamedAction> HomeHistoryRow::composedActions() const {
    // Both actions use this row directly, so they may be run only while it exists. The context
    // menu differs: it takes copies.
    return {{copyTitle(), [this] { copyText(); }}, {deleteTitle(), [this] {
                                                        if (remove_)
                                                            remove_();
                                                    }}};
}

QMenu* HomeHistoryRow::makeContextMenu() {
    // Held by the window, not the row: a read that ends while the menu is open rebuilds the list
    // under it, and the user's click must still land on the menu, not on the row beneath.
    auto* menu = new QMenu(window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The text and the delete callback are copied into the menu's actions, so they still work if
    // the row is gone by the time of the click.
    menu->addAction(copyTitle(), menu, [text = copiedText(entry_)] { copyToClipboard(text); });
    menu->addSeparator();
    // Deleted at once, without asking: the day's totals keep the read.
    menu->addAction(deleteTitle(), menu, [remove = remove_] {
        if (remove)
            remove();
    });
    return menu;
}

void HomeHistoryRow::contextMenuEvent(QContextMenuEvent* event) {
    // popup returns at once, where exec would run a nested event loop inside this handler; the
    // menu deletes itself when it closes.
    makeContextMenu()->popup(event->globalPos());
}

// A sample row kept for measuring. Entries that differ only in their preview share one, and its
// height without the preview is remembered by width.
struct HomeHistoryRowMeasure::Stand {
    HomeHistoryRow* row;
    QStringList preview;
    QFont font;
    Qt::LayoutDirection direction;
    // By width: the row's height less its preview's, and the preview's width.
    QHash<int, std::pair<int, int>> at;
};

// The holder stays hidden and carries the sample rows, so they are real widgets with real layouts
// that never appear on the screen. The time label is set up like the one in a row and serves only
// to measure how wide a given time is.
HomeHistoryRowMeasure::HomeHistoryRowMeasure(QWidget* parent) : holder_(new QWidget(parent)) {
    holder_->hide();
    auto* time = new ZRText(QString(), ZRTextStyle::mono, ZRColor::inkTertiary, holder_);
    time->setMinimumWidth(64);
    time->setContentsMargins(0, 2, 0, 0);
    time_ = time;
}

HomeHistoryRowMeasure::~HomeHistoryRowMeasure() {
    // A rebuild that replaces the measure can run inside a row's click.
    retireWidget(holder_);
}

HomeHistoryRowMeasure::Stand& HomeHistoryRowMeasure::standFor(const ReadingHistoryEntry& entry) {
    const QString time = historyTimeText(entry.startedAt);
    // The time's width decides how much is left for the preview, so it is part of the key below.
    // It is measured once for each distinct text, and different times of equal width share a
    // sample row.
    auto width = timeWidths_.constFind(time);
    if (width == timeWidths_.cend()) {
        static_cast<ZRText*>(time_)->setText(time);
        width = timeWidths_.insert(time, QWidgetItem(time_).sizeHint().width());
    }
    // Everything beside the preview that can change the row's height or the preview's width.
    const bool rtl = HomeHistoryRow::snippetDirection(entry) == Qt::RightToLeft;
    // The listening time's own text does not count: its line is as tall whatever its digits.
    const QString key =
        QStringList{historySourceName(entry),
                    QString::number(int(entry.kind == ReadingHistoryKind::document) |
                                    int(entry.kind == ReadingHistoryKind::translation) << 1 |
                                    int(rtl) << 2 | int(entry.duration >= 30) << 3),
                    QString::number(*width)}
            .join(QChar(0x1F));
    if (const auto found = stands_.constFind(key); found != stands_.cend())
        return **found;
    // The same row with a one-letter preview in the same direction.
    ReadingHistoryEntry stand = entry;
    stand.snippet = rtl ? QStringLiteral(u"א") : QStringLiteral("a");
    stand.rereadText = stand.snippet;
    stand.documentOpening.reset();
    auto* row = new HomeHistoryRow(stand, true, {}, {}, holder_);
    // A widget that was never shown has not been polished yet, so its fonts and style are settled
    // here before the font is read and heights are taken.
    row->ensurePolished();
    auto made = std::make_shared<Stand>(Stand{row,
                                              HomeHistoryRow::snippetParagraphs(stand),
                                              row->snippet()->textFont(),
                                              row->snippet()->layoutDirection(),
                                              {}});
    // The sample is held through a shared pointer, so the returned reference stays valid when the
    // hash grows and moves its entries.
    return **stands_.insert(key, made);
}

// Measures a row without making one. The sample row's height less its one-letter preview is the
// fixed part, and the height of the entry's own paragraphs is added to it. If the sample is 64
// high with a preview of 20, the fixed part is 44, and an entry whose preview takes 40 gets 84.
int HomeHistoryRowMeasure::height(const ReadingHistoryEntry& entry, int width) {
    Stand& stand = standFor(entry);
    auto at = stand.at.constFind(width);
    if (at == stand.at.cend()) {
        // A window being resized asks for many widths, so the store is emptied once it holds more
        // than 16. The entry for this width is added after that.
        if (stand.at.size() > 16)
            stand.at.clear();
        const int height = stand.row->heightForWidth(width);
        // The sample is hidden and no layout pass reaches it, so its layout is run by hand. Only
        // then does the preview have the width it would get in a real row.
        stand.row->layout()->setGeometry(QRect(0, 0, width, height));
        const int preview = stand.row->snippet()->width();
        at = stand.at.insert(
            width, {height - WordBoundaryText::paragraphsHeight(stand.preview, stand.font, 2,
                                                                stand.direction, preview),
                    preview});
    }
    // The preview's column is always the row's tallest part (a line of text under the source),
    // so the row grows and shrinks with the preview alone.
    return at->first + WordBoundaryText::paragraphsHeight(HomeHistoryRow::snippetParagraphs(entry),
                                                          stand.font, 2, stand.direction,
                                                          at->second);
}

namespace {

// The surface the days and rows are placed on by hand: as tall as the list laid out at a width.
class HistoryListSurface : public QWidget {
public:
    explicit HistoryListSurface(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    // The view fills these in. They are called from layouts and from this widget's events, so the
    // view empties the ones that lead to its data before it goes.
    std::function<int(int)> heightAt;
    std::function<void()> moved, shown;
    // The width and height laid out last (none yet: 0); layouts ask heightForWidth.
    int laidOutWidth = 0, laidOutHeight = 0;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightAt ? heightAt(width) : 0; }
    // A layout's size hint asks the height at the hint's width: the width laid out (the rows are
    // measured there already), before that as wide as rows with a two-line preview would want,
    // wider than the home page grows, never a narrow width that would wrap every preview.
    QSize sizeHint() const override {
        return {laidOutWidth > 0 ? laidOutWidth : HomeView::kMaximumWidth, laidOutHeight};
    }
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (moved)
            moved();
    }
    void moveEvent(QMoveEvent*) override {
        if (moved)
            moved();
    }
    void showEvent(QShowEvent*) override {
        // `shown` has to run first: it marks the list as seen, so the placing that follows leads
        // to measured heights and not guesses.
        if (shown)
            shown();
        if (moved)
            moved();
    }
};

// Asks through a layout item, so that the widget's size policy and its least and greatest sizes
// count as they would in a layout.
int itemHeight(QWidget* widget, int width) {
    const QWidgetItem item(widget);
    return item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
}

// Assistive technologies list a widget's children in the order they were made or last raised:
// they follow the screen's order again once each is raised in that order.
void stackInOrder(const QList<QWidget*>& order) {
    if (order.size() < 2)
        return;
    // Walks the children once to see whether `order` already appears among them in sequence, with
    // other widgets allowed in between. Children A, X, B match the order A, B and nothing is
    // raised. For B, A both are raised in turn, which leaves A, B at the end. The widgets must
    // share one parent.
    qsizetype next = 0;
    for (QObject* child : order.first()->parentWidget()->children())
        if (next < order.size() && child == order[next])
            ++next;
    if (next == order.size())
        return;
    for (QWidget* widget : order) widget->raise();
}

}  // namespace

HomeHistoryView::HomeHistoryView(QList<ReadingHistoryEntry> entries, const QDateTime& now,
                                 bool isEnabled, HomeActions actions, QWidget* parent)
    : QWidget(parent),
      entries_(std::move(entries)),
      now_(now),
      isEnabled_(isEnabled),
      actions_(std::move(actions)) {
    installHomeAccessibility();
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(0);
    connect(qApp, &QApplication::focusChanged, this, &HomeHistoryView::focusChanged);
    rebuild();
}

HomeHistoryView::~HomeHistoryView() {
    // The rows go after this object's members, and a focused one going moves the focus: nothing
    // may call back into the view by then.
    disconnect(qApp, nullptr, this, nullptr);
    if (auto* surface = static_cast<HistoryListSurface*>(list_)) {
        surface->heightAt = nullptr;
        surface->moved = nullptr;
    }
}

void HomeHistoryView::update(QList<ReadingHistoryEntry> entries, const QDateTime& now,
                             bool isEnabled, HomeActions actions) {
    entries_ = std::move(entries);
    now_ = now;
    isEnabled_ = isEnabled;
    actions_ = std::move(actions);
    rebuild();
}

// The body stays as it is, so this ends in relayout and the rows already made are kept. The raised
// limit also holds for later updates.
void HomeHistoryView::showMore() {
    limit_ += kPageSize;
    rebuild();
}

QList<HomeHistoryRow*> HomeHistoryView::rows() {
    // placeRows calls this function while it stacks new rows. It sets `placed_` before that, so
    // the call does not start placing again.
    if (!placed_)
        placeRows();
    QList<std::pair<qsizetype, HomeHistoryRow*>> ordered;
    for (HomeHistoryRow* row : std::as_const(made_)) ordered.append({slotOf(row), row});
    // Rows are kept in a hash by entry id, which has no order of its own; sorting by slot gives
    // the order on the screen.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<HomeHistoryRow*> all;
    for (const auto& [slot, row] : ordered) all.append(row);
    return all;
}

// Only the last group is compared, so entries of one day must be next to each other in the list.
// Three entries from Tuesday, Tuesday and Monday give two groups, of two and one. The limit counts
// entries, not days, so the last group may hold only part of its day.
QList<HomeHistoryView::DayGroup> HomeHistoryView::dayGroups(
    const QList<ReadingHistoryEntry>& entries, int limit) {
    QList<DayGroup> groups;
    for (const ReadingHistoryEntry& entry : entries.mid(0, limit)) {
        const QDate day = entry.startedAt.toLocalTime().date();
        if (!groups.isEmpty() && groups.last().day == day)
            groups.last().entries.append(entry);
        else
            groups.append({day, {entry}});
    }
    return groups;
}

void HomeHistoryView::rebuild() {
    const bool listed = !entries_.isEmpty();
    const AppLanguage language = Localization::shared().language;
    // The frame of the section depends on three things: whether history is on, whether there are
    // entries, and the language. While these stay the same, only the list inside is brought up to
    // date, which keeps rows, focus and scroll position.
    if (body_ && bodyEnabled_ == isEnabled_ && bodyListed_ == listed && bodyLanguage_ == language) {
        if (listed)
            relayout();
        return;
    }
    // The old body goes later: one of its rows may be running the click that led here.
    if (body_) {
        stack_->removeWidget(body_);
        retireWidget(body_);
    }
    // What was kept describes widgets of the old body. It is dropped before the new list is made,
    // so that nothing looks up a row or card that is on its way out.
    made_.clear();
    days_.clear();
    slots_.clear();
    slotIndex_.clear();
    heights_.clear();
    list_ = nullptr;
    showMore_ = nullptr;
    laidOutWidth_ = -1;
    bodyEnabled_ = isEnabled_;
    bodyListed_ = listed;
    bodyLanguage_ = language;
    body_ = new QWidget(this);
    // The measure's holder is a child of the body, so each body gets a new measure. The old one
    // retires its holder here, while the old body is itself only retired.
    measure_ = std::make_unique<HomeHistoryRowMeasure>(body_);
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    // The buttons get their own copy of the actions and so do not reach into this view when they
    // are clicked.
    const HomeActions actions = actions_;
    const auto showSettings = [actions] {
        if (actions.showHistorySettings)
            actions.showHistorySettings();
    };
    stack->addWidget(isEnabled_ ? new HomeSectionHeader(localizedString(QStringLiteral("History")),
                                                        {}, {}, body_)
                                : new HomeSectionHeader(localizedString(QStringLiteral("History")),
                                                        localizedString(QStringLiteral("Turn On…")),
                                                        showSettings, body_));
    if (!isEnabled_) {
        auto* off = new ZRText(
            withDirectionMark(localizedString(QStringLiteral("New readings aren't being saved."))),
            ZRTextStyle::callout, ZRColor::inkSecondary, body_);
        off->setWraps(true);
        stack->addWidget(off);
    }
    if (!listed) {
        if (isEnabled_) {
            auto* background = new ZRGroupBackground(kCardRadius, body_);
            auto* inside = new QVBoxLayout(background);
            inside->setContentsMargins(0, 0, 0, 0);
            inside->addWidget(new ZREmptyState(
                QString::fromLatin1(sym::text_line_first_and_arrowtriangle_forward),
                localizedString(QStringLiteral("Nothing read yet")),
                localizedString(QStringLiteral("What you listen to shows up here, day by day.")),
                localizedString(QStringLiteral("Try It Now")), [actions] {
                    if (actions.tryIt)
                        actions.tryIt();
                }));
            stack->addWidget(background);
        } else {
            stack->addWidget(new ZREmptyState(
                QString::fromLatin1(sym::clock_arrow_circlepath),
                localizedString(QStringLiteral("History is off")),
                localizedString(
                    QStringLiteral("Turn on Save reading history to see what you read here.")),
                localizedString(QStringLiteral("Open Privacy Settings")), showSettings, body_));
        }
    } else {
        auto* surface = new HistoryListSurface(body_);
        surface->heightAt = [this](int width) { return heightAt(width); };
        surface->moved = [this] { placeRows(); };
        surface->shown = [this] {
            // The heights guessed before the list was first shown are measured now.
            shownOnce_ = true;
            // The flag is cleared as it is read, so the layouts are asked to measure again only if
            // a guess was really handed out.
            if (std::exchange(guessed_, false))
                list_->updateGeometry();
        };
        list_ = surface;
        stack->addWidget(list_);
        relayout();
    }
    stack_->addWidget(body_);
}

// Heights are kept by width and then by entry id, so repeated questions from layouts cost a lookup
// and not a text layout.
int HomeHistoryView::rowHeight(const ReadingHistoryEntry& entry, int width) {
    QHash<QUuid, int>& known = heights_[width];
    if (const auto found = known.constFind(entry.id); found != known.cend())
        return *found;
    return *known.insert(entry.id, measure_->height(entry, width));
}

int HomeHistoryView::heightAt(int width) {
    // The usual case: the sum was already made when the list was laid out at this width.
    if (width == laidOutWidth_)
        return listHeight_;
    // Before the list is first shown, layouts try the widths the page passes through on its
    // way to its own: a guess for those, each row measured only once the list is seen.
    if (!shownOnce_ && !list_->isVisible()) {
        guessed_ = true;
        int guess = 0;
        // A heading counts as 20 with 8 below it, a row as 72, and days are 16 apart. Two days
        // with five rows give 28 + 44 + 360 = 432.
        for (qsizetype d = 0; d < days_.size(); ++d) guess += (d > 0 ? 16 : 0) + 8 + 20;
        return guess + int(slots_.size()) * 72;
    }
    // Another width a layout asks about: the sum alone, nothing moves.
    forgetOtherWidths(width);
    int height = 0;
    for (qsizetype d = 0; d < days_.size(); ++d)
        height += (d > 0 ? 16 : 0) + itemHeight(days_[d].heading, width) + 8;
    for (const Slot& s : std::as_const(slots_)) height += rowHeight(entries_[s.entry], width);
    return height;
}

void HomeHistoryView::relayout() {
    // The days: each keeps its heading and card while it is shown.
    const QList<DayGroup> groups = dayGroups(entries_, limit_);
    const QDate today = now_.toLocalTime().date();
    QHash<QDate, Day> old;
    // Shown days are looked up by date. Those still needed are taken out below, so what remains in
    // `old` afterwards are the days that have gone.
    for (const Day& day : std::as_const(days_)) old.insert(day.day, day);
    QList<Day> days;
    bool madeDay = false;
    slots_.clear();
    slotIndex_.clear();
    qsizetype index = 0;
    for (const DayGroup& group : groups) {
        Day day = old.take(group.day);
        const QString title = historyDayTitle(group.day, today);
        // A day not shown before comes out of the hash as an empty value, so a null heading means
        // that its widgets have to be made.
        if (!day.heading) {
            day.day = group.day;
            day.heading =
                new HomeHeading(title, ZRTextStyle::callout, ZRColor::inkSecondary, list_);
            day.heading->setStyle(ZRTextStyle::callout, QFont::DemiBold);
            day.card = new DayCard(list_);
            day.heading->show();
            day.card->show();
            madeDay = true;
        } else if (day.heading->text() != title) {
            day.heading->setText(title);
        }
        for (qsizetype i = 0; i < group.entries.size(); ++i) {
            slotIndex_.insert(entries_[index].id, slots_.size());
            // The groups cover the start of the entry list in its own order, so one running index
            // matches each grouped entry to its place in `entries_`. Top and height stay 0 until
            // layoutAt fills them in.
            slots_.append({index++, days.size(), 0, 0, i == group.entries.size() - 1});
        }
        days.append(day);
    }
    for (const Day& gone : std::as_const(old)) {
        // Their rows go with their cards.
        for (auto it = made_.begin(); it != made_.end();)
            it = it.value()->parentWidget() == gone.card ? made_.erase(it) : std::next(it);
        retireWidget(gone.heading);
        retireWidget(gone.card);
    }
    days_ = std::move(days);
    // The rows kept take the list's new actions.
    for (HomeHistoryRow* row : std::as_const(made_)) {
        const qsizetype slot = slotIndex_.value(row->entry().id, -1);
        // The entry is no longer listed. The row is left alone here, and placeRows retires it.
        if (slot < 0)
            continue;
        const ReadingHistoryEntry& entry = entries_[slots_[slot].entry];
        const HomeActions actions = actions_;
        row->setActions(
            [actions, entry] {
                if (actions.reread)
                    actions.reread(entry);
            },
            [actions, id = entry.id] {
                if (actions.deleteEntry)
                    actions.deleteEntry(id);
            });
    }
    // A new heading or card comes last among the children even when its day belongs at the top, so
    // the order is put right only when a day was made.
    if (madeDay) {
        QList<QWidget*> order;
        for (const Day& day : std::as_const(days_)) order << day.heading << day.card;
        stackInOrder(order);
    }

    // Show More under the list while entries are left.
    auto* stack = static_cast<QVBoxLayout*>(body_->layout());
    // The button is made or retired only when the answer changes, so a click that still leaves
    // entries over keeps the same button and its focus.
    const bool more = limit_ < entries_.size();
    if (more != bool(showMore_)) {
        if (showMore_) {
            stack->removeWidget(showMore_);
            retireWidget(std::exchange(showMore_, nullptr));
        } else {
            showMore_ = new ZRButton(localizedString(QStringLiteral("Show More")),
                                     ZRButtonKind::secondary, ZRButtonSize::small, body_);
            connect(showMore_, &QAbstractButton::clicked, this, &HomeHistoryView::showMore);
            // The filter feeds `tabEntry_`, which needs to see how the focus arrives at the
            // button.
            showMore_->installEventFilter(this);
            stack->addWidget(showMore_, 0, Qt::AlignHCenter);
        }
    }

    // Laid out at the width the list was given; one not yet given a width is laid out when it
    // is (a text measured at a made-up width costs a layout per line break).
    placed_ = false;
    laidOutWidth_ = -1;
    if (list_->testAttribute(Qt::WA_Resized))
        layoutAt(list_->width());
    // Comes after the layout, so that layouts asking for the size hint find the new height in the
    // surface.
    list_->updateGeometry();
    // Rows are made once the list is seen, or asked for.
    if (list_->isVisible())
        placeRows();
}

void HomeHistoryView::forgetOtherWidths(int width) {
    // Layouts ask a handful of widths again and again: those are kept.
    if (heights_.size() < 8 || heights_.contains(width))
        return;
    // The heights of the width in use are copied out before the store is emptied and put back
    // after. Without that, the next look at the current layout would measure each row again.
    const QHash<QUuid, int> current = heights_.value(laidOutWidth_);
    heights_.clear();
    if (laidOutWidth_ >= 0)
        heights_.insert(laidOutWidth_, current);
}

// Gives each slot its top and height and places headings and cards. Slot tops count from the card,
// not the list, since rows are the card's children. With headings of 20 and rows of 70, a first
// day of two rows has its card at 28 with height 140; the next heading is at 184 and its card at
// 212.
void HomeHistoryView::layoutAt(int width) {
    forgetOtherWidths(width);
    laidOutWidth_ = width;
    int y = 0;
    qsizetype slot = 0;
    for (qsizetype d = 0; d < days_.size(); ++d) {
        const Day& day = days_[d];
        if (d > 0)
            y += 16;
        const int heading = itemHeight(day.heading, width);
        day.heading->setGeometry(0, y, width, heading);
        y += heading + 8;
        int top = 0;
        // The slots are in day order, so one running index passes through them all without
        // searching for a day's rows.
        for (; slot < slots_.size() && slots_[slot].day == d; ++slot) {
            Slot& s = slots_[slot];
            s.top = top;
            s.height = rowHeight(entries_[s.entry], width);
            top += s.height;
        }
        day.card->setGeometry(0, y, width, top);
        y += top;
    }
    listHeight_ = y;
    auto* surface = static_cast<HistoryListSurface*>(list_);
    surface->laidOutWidth = width;
    surface->laidOutHeight = y;
    // Rows already made move along at once; rows that have lost their slot are skipped and wait
    // for placeRows.
    for (HomeHistoryRow* row : std::as_const(made_)) {
        const qsizetype s = slotOf(row);
        if (s >= 0)
            row->setGeometry(0, slots_[s].top, width, slots_[s].height);
    }
}

// Looks upward for the nearest scroll area whose viewport holds this view. It is asked again on
// each placing, so a view moved into another area drops its ties to the old one and follows the
// new scroll bar and viewport.
QScrollArea* HomeHistoryView::scrollArea() {
    QScrollArea* found = nullptr;
    for (QWidget* w = parentWidget(); w && !found; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w->parentWidget());
            area && area->viewport() == w)
            found = area;
    if (found != watched_) {
        if (watched_) {
            watched_->verticalScrollBar()->disconnect(this);
            watched_->viewport()->removeEventFilter(this);
        }
        watched_ = found;
        if (found) {
            connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    &HomeHistoryView::placeRows);
            found->viewport()->installEventFilter(this);
        }
    }
    return found;
}

qsizetype HomeHistoryView::slotOf(const QWidget* widget) const {
    const auto* row = qobject_cast<const HomeHistoryRow*>(widget);
    // A retired row can live on for a while, and another row may have taken its id. Only the row
    // the hash holds counts as placed.
    if (!row || made_.value(row->entry().id) != row)
        return -1;
    return slotIndex_.value(row->entry().id, -1);
}

// Brings the made rows in line with the visible part: lays out again if the width changed, finds
// the slots near the view, retires rows that no longer fit, and then makes the missing ones.
// Retiring comes first because the hash holds one row for each id, so a changed row must leave
// before its successor is added.
void HomeHistoryView::placeRows() {
    if (!list_)
        return;
    if (laidOutWidth_ < 0 || laidOutWidth_ != list_->width())
        layoutAt(std::max(1, list_->width()));
    placed_ = true;
    // Half a screen above and below the view, so a scroll of a few lines shows rows already
    // made; outside a scroll area, every row.
    int from = std::numeric_limits<int>::min(), to = std::numeric_limits<int>::max();
    if (QScrollArea* area = scrollArea()) {
        const QWidget* viewport = area->viewport();
        // The list's position in the viewport is negative once it is scrolled, so its negative is
        // the list coordinate at the top of the view. With a viewport of 600 scrolled 1000 into
        // the list, the margin is 300 and the band runs from 700 to 1900.
        const int top = -list_->mapTo(viewport, QPoint(0, 0)).y();
        const int margin = std::max(viewport->height() / 2, 200);
        from = top - margin;
        to = top + viewport->height() + margin;
    }
    const auto inBand = [&](qsizetype slot) {
        const Slot& s = slots_[slot];
        const int top = days_[s.day].card->y() + s.top;
        return top + s.height >= from && top <= to;
    };
    QHash<QUuid, qsizetype> wanted;
    for (qsizetype i = 0; i < slots_.size(); ++i)
        if (inBand(i))
            wanted.insert(entries_[slots_[i].entry].id, i);
    QWidget* focused = QApplication::focusWidget();
    for (auto it = made_.begin(); it != made_.end();) {
        HomeHistoryRow* row = it.value();
        const qsizetype slot = slotOf(row);
        const bool same = slot >= 0 &&
                          row->shows(entries_[slots_[slot].entry], slots_[slot].isLast) &&
                          row->parentWidget() == days_[slots_[slot].day].card;
        // A focused row is kept even far outside the band, because retiring it would take the
        // keyboard focus away while the user scrolls. A row whose entry, last-in-day state,
        // language or card has changed is replaced in any case.
        const bool keep = same && (wanted.contains(it.key()) || row == focused);
        if (keep) {
            row->setGeometry(0, slots_[slot].top, list_->width(), slots_[slot].height);
            ++it;
        } else {
            retireWidget(row);
            it = made_.erase(it);
        }
    }
    QSet<qsizetype> cards;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it)
        if (!made_.contains(it.key())) {
            makeRow(it.value());
            cards.insert(slots_[it.value()].day);
        }
    // Only cards that received a new row are put in order again, since a row made while scrolling
    // up would otherwise come after the ones below it.
    for (qsizetype day : std::as_const(cards)) {
        QList<QWidget*> order;
        for (HomeHistoryRow* row : rows())
            if (row->parentWidget() == days_[day].card)
                order.append(row);
        stackInOrder(order);
    }
}

HomeHistoryRow* HomeHistoryView::makeRow(qsizetype slot) {
    const Slot& s = slots_[slot];
    const ReadingHistoryEntry& entry = entries_[s.entry];
    const HomeActions actions = actions_;
    // The callbacks hold copies of the actions and the entry: a click can lead to an update that
    // replaces the lists they came from.
    auto reread = [actions, entry] {
        if (actions.reread)
            actions.reread(entry);
    };
    auto remove = [actions, id = entry.id] {
        if (actions.deleteEntry)
            actions.deleteEntry(id);
    };
    auto* row = new HomeHistoryRow(entry, s.isLast, std::move(reread), std::move(remove),
                                   days_[s.day].card);
    // The card has no layout for its rows, so position and size come straight from the slot, and
    // the row has to be shown explicitly.
    row->setGeometry(0, s.top, list_->width(), s.height);
    row->installEventFilter(this);
    row->show();
    made_.insert(entry.id, row);
    return row;
}

void HomeHistoryView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Moving the view changes which rows are near the viewport. Before the first placing there is
    // nothing to correct.
    if (placed_)
        placeRows();
}

bool HomeHistoryView::eventFilter(QObject* watched, QEvent* event) {
    // A taller viewport shows more of the list without any scrolling, so its resize has to place
    // rows too. The event is only watched and goes on to its receiver.
    if (watched_ && watched == watched_->viewport() && event->type() == QEvent::Resize)
        placeRows();
    tabEntry_.note(watched, event);
    return QWidget::eventFilter(watched, event);
}

bool HomeHistoryView::focusNextPrevChild(bool next) {
    // Qt's own focus chain knows only rows that exist, in the order they were made, so the list's
    // own step is tried first and Qt's is used when that returns false.
    return moveFocus(next) || QWidget::focusNextPrevChild(next);
}

void HomeHistoryView::focusRow(qsizetype slot, Qt::FocusReason reason) {
    HomeHistoryRow* row = made_.value(entries_[slots_[slot].entry].id);
    if (!row)
        row = makeRow(slot);
    // The row takes the focus before the area scrolls to it. Scrolling runs placeRows, which keeps
    // a focused row even where it would retire another.
    tabEntry_.moveFocus(row, reason);
    if (QScrollArea* area = scrollArea())
        area->ensureWidgetVisible(row);
}

// Handles a Tab or Shift+Tab that starts on a row or on Show More, and returns false for any other
// start. With five rows, Tab on slot 4 goes to Show More if it is there, Shift+Tab on Show More
// goes back to slot 4, and Shift+Tab on slot 0 leaves the list.
bool HomeHistoryView::moveFocus(bool next) {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !list_)
        return false;
    const qsizetype slot = slotOf(focused);
    if (slot < 0 && (focused != showMore_ || !showMore_))
        return false;
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // Row by row in the list's order, then Show More, whichever rows are made.
    if (slot >= 0) {
        const qsizetype to = slot + (next ? 1 : -1);
        if (to >= 0 && to < slots_.size()) {
            focusRow(to, reason);
            return true;
        }
        if (next && showMore_ && takesTabFocus(showMore_)) {
            tabEntry_.moveFocus(showMore_, reason);
            if (QScrollArea* area = scrollArea())
                area->ensureWidgetVisible(showMore_);
            return true;
        }
    } else if (!next && !slots_.isEmpty()) {
        focusRow(slots_.size() - 1, reason);
        return true;
    }
    // Past the first row or past Show More: on to what comes before or after the list.
    for (QWidget* w = next ? focused->nextInFocusChain() : focused->previousInFocusChain();
         w && w != focused; w = next ? w->nextInFocusChain() : w->previousInFocusChain())
        if (!list_->isAncestorOf(w) && w != showMore_ && takesTabFocus(w)) {
            w->setFocus(reason);
            if (QScrollArea* area = scrollArea();
                area && area->widget() && area->widget()->isAncestorOf(w))
                area->ensureWidgetVisible(w);
            return true;
        }
    return false;
}

void HomeHistoryView::focusChanged(QWidget* old, QWidget* now) {
    Qt::FocusReason reason = Qt::OtherFocusReason;
    // Taken on each focus change, even when the tests below then return, so that an old Tab
    // arrival is not matched with a later change.
    const QWidget* tabbed = tabEntry_.take(&reason);
    if (!now || now != tabbed || slots_.isEmpty() || !list_ ||
        (old && (list_->isAncestorOf(old) || old == showMore_)))
        return;
    // Tabbing into the list from outside lands on its first row (Shift+Tab: on Show More, else
    // the last row), as if every row were in the focus chain in the list's order.
    if (reason == Qt::TabFocusReason)
        focusRow(0, reason);
    else if (now != showMore_)
        showMore_ ? tabEntry_.moveFocus(showMore_, reason) : focusRow(slots_.size() - 1, reason);
}

}  // namespace zeto
