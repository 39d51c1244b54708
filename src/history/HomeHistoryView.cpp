#include "history/HomeHistoryView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "designkit/ZRButton.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRIconTile.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSurface.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "history/HistoryText.h"
#include "history/HomeFormatting.h"
#include "history/HomeSectionHeader.h"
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
        if (icon_.isNull() && !entry.sourceAppName)
            icon_ = ownApplicationIcon();
        if (icon_.isNull())
            symbol_ = QString::fromLatin1(sym::macwindow);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 8, 2);  // leading, top, trailing, bottom
    row->setSpacing(4);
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
    auto* snippet = new WordBoundaryText(
        historyPreviewParagraphs(entry_.snippet,
                                 entry_.rereadText.isEmpty()
                                     ? entry_.documentOpening.value_or(QString())
                                     : entry_.rereadText,
                                 ReadingHistoryRecorder::kSnippetLimit),
        textstyle::font(ZRTextStyle::body), 2, this);
    snippet->setColorToken(ZRColor::ink);
    snippet->setLayoutDirection(textdirection::detect(entry_.snippet) == TextDirection::rtl
                                    ? Qt::RightToLeft
                                    : Qt::LeftToRight);
    snippet->setAttribute(Qt::WA_TransparentForMouseEvents);
    main->addWidget(snippet);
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

void HomeHistoryRow::setActions(std::function<void()> reread, std::function<void()> remove) {
    reread_ = std::move(reread);
    remove_ = std::move(remove);
}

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
    if (auto* card = dynamic_cast<DayCard*>(parentWidget())) {
        QPainterPath clip = ZRShape::rounded(kCardRadius).path(QRectF(card->rect()));
        painter.setClipPath(clip.translated(-QPointF(pos())));
    }
    if (tint_->real() > 0)
        painter.fillRect(rect(), zrcolor::color(ZRColor::ink, tint_->real()));
    if (!isLast_) {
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
    makeContextMenu()->popup(event->globalPos());
}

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
    rebuild();
}

void HomeHistoryView::update(QList<ReadingHistoryEntry> entries, const QDateTime& now,
                             bool isEnabled, HomeActions actions) {
    entries_ = std::move(entries);
    now_ = now;
    isEnabled_ = isEnabled;
    actions_ = std::move(actions);
    rebuild();
}

void HomeHistoryView::showMore() {
    limit_ += kPageSize;
    rebuild();
}

QList<HomeHistoryRow*> HomeHistoryView::rows() const {
    return body_ ? body_->findChildren<HomeHistoryRow*>() : QList<HomeHistoryRow*>();
}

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
    // Rows whose entries are still shown move to the new list as they are: making a row lays
    // its snippet out at every word boundary, and a read recorded or deleted changes one row.
    QHash<QUuid, HomeHistoryRow*> made;
    for (HomeHistoryRow* row : rows()) made.insert(row->entry().id, row);
    // The old rows go later: one of them may be running the click that led here.
    if (body_) {
        stack_->removeWidget(body_);
        body_->hide();
        body_->deleteLater();
    }
    body_ = new QWidget(this);
    showMore_ = nullptr;
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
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
    if (entries_.isEmpty()) {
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
        auto* days = new QVBoxLayout();
        days->setSpacing(16);
        for (const DayGroup& group : dayGroups(entries_, limit_)) {
            auto* block = new QVBoxLayout();
            block->setSpacing(8);
            auto* heading = new HomeHeading(historyDayTitle(group.day, now_.toLocalTime().date()),
                                            ZRTextStyle::callout, ZRColor::inkSecondary, body_);
            heading->setStyle(ZRTextStyle::callout, QFont::DemiBold);
            block->addWidget(heading);
            auto* card = new DayCard(body_);
            auto* rows = new QVBoxLayout(card);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(0);
            for (qsizetype i = 0; i < group.entries.size(); ++i) {
                const ReadingHistoryEntry& entry = group.entries[i];
                const bool isLast = i == group.entries.size() - 1;
                auto reread = [actions, entry] {
                    if (actions.reread)
                        actions.reread(entry);
                };
                auto remove = [actions, id = entry.id] {
                    if (actions.deleteEntry)
                        actions.deleteEntry(id);
                };
                HomeHistoryRow* row = made.take(entry.id);
                if (row && row->shows(entry, isLast))
                    row->setActions(std::move(reread), std::move(remove));
                else
                    row = new HomeHistoryRow(entry, isLast, std::move(reread), std::move(remove),
                                             card);
                rows->addWidget(row);
            }
            block->addWidget(card);
            days->addLayout(block);
        }
        stack->addLayout(days);
        if (limit_ < entries_.size()) {
            showMore_ = new ZRButton(localizedString(QStringLiteral("Show More")),
                                     ZRButtonKind::secondary, ZRButtonSize::small, body_);
            connect(showMore_, &QAbstractButton::clicked, this, &HomeHistoryView::showMore);
            stack->addWidget(showMore_, 0, Qt::AlignHCenter);
        }
    }
    stack_->addWidget(body_);
}

}  // namespace zeto
