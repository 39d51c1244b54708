/*
 * Shortens text at word boundaries until it fits a number of lines, and caps the width of a
 * wrapping child. WordBoundaryText creates one ZRClampedText for each candidate text, then a probe
 * of the allowed number of lines, and hands them in that order to a FirstFittingLayout. The layout
 * compares heights with the probe's, shows the first candidate that fits and moves the rest out of
 * sight. paragraphsHeight makes the same choice by measuring alone, without creating widgets, so
 * it has to stay in step with build. ZRWrappingWidth works independently of these.
 */
#include "designkit/ZRLayout.h"

#include <QEvent>
#include <QPainter>
#include <limits>

#include "designkit/WordBoundary.h"
#include "designkit/ZRInterfaceDirection.h"
#include "designkit/ZRParagraph.h"
#include "foundation/TextDirection.h"

namespace zeto {

FirstFittingLayout::FirstFittingLayout(bool hugsWidth, QWidget* parent)
    : QLayout(parent), hugsWidth_(hugsWidth) {
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

// The layout owns its items, and takeAt hands that ownership to the caller, so each item taken
// here must be deleted.
FirstFittingLayout::~FirstFittingLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void FirstFittingLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* FirstFittingLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size())
        return nullptr;
    return items_.takeAt(index);
}

int FirstFittingLayout::heightOf(int index, int width) const {
    QLayoutItem* item = items_[index];
    // A negative width means that none is offered yet; the height then comes from the item's size
    // hint.
    if (width < 0 || !item->hasHeightForWidth())
        return item->sizeHint().height();
    return item->heightForWidth(width);
}

int FirstFittingLayout::choice(int width) const {
    return firstFitting(count(), [this, width](int index) { return heightOf(index, width); });
}

// The last index is the probe, which sets the limit and is never returned; with fewer than two
// items there is nothing to choose, hence -1. The search needs heights that do not grow with the
// index. If no candidate fits, the last one, n - 2, is returned without being checked.
int FirstFittingLayout::firstFitting(int count, const std::function<int(int)>& heightOf) {
    const int n = count;
    if (n < 2)
        return -1;
    // One pixel of tolerance is allowed over the probe's height.
    const int threshold = heightOf(n - 1) + 1;
    int lo = 0, hi = n - 2;
    // Most texts fit whole: one layout instead of a search.
    if (hi < 1 || heightOf(0) <= threshold)
        return 0;
    // With candidate heights 100, 80, 60, 40, 20 and a probe of 40, the limit is 41 and the range
    // is 1 to 4. Index 2 is too tall, so lo becomes 3; index 3 fits, so hi becomes 3, and 3 is
    // returned.
    lo = 1;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (heightOf(mid) > threshold)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

QSize FirstFittingLayout::sizeHint() const {
    const int chosen = choice(-1);
    if (chosen < 0)
        return {0, 0};
    return items_[chosen]->sizeHint();
}

QSize FirstFittingLayout::minimumSize() const {
    const int chosen = choice(-1);
    if (chosen < 0)
        return {0, 0};
    // The minimum stays next to nothing so that a parent can squeeze the layout; a narrower width
    // simply leads to another candidate.
    return {hugsWidth_ ? 0 : 1, 0};
}

int FirstFittingLayout::heightForWidth(int width) const {
    const int chosen = choice(width);
    return chosen < 0 ? 0 : heightOf(chosen, width);
}

Qt::Orientations FirstFittingLayout::expandingDirections() const {
    return hugsWidth_ ? Qt::Orientations() : Qt::Horizontal;
}

void FirstFittingLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const int chosen = choice(rect.width());
    // The candidates not chosen wait out of sight at the chosen one's height: laying each out
    // at the width only to hide it costs a text layout per word boundary.
    const int height = chosen < 0 ? 0 : heightOf(chosen, rect.width());
    // Candidates out of use are moved 100000 pixels up and stay visible to Qt. A hidden widget's
    // layout item reports an empty size, so its height would count as 0 and it would seem to fit
    // at the next choice.
    for (int i = 0; i < count(); ++i) {
        if (i == chosen) {
            // A hugging layout takes no more than the candidate's ideal width: 120 in a rect of
            // 300, while an ideal of 400 is held to 300.
            const int width =
                hugsWidth_ ? std::min(rect.width(), items_[i]->sizeHint().width()) : rect.width();
            items_[i]->setGeometry(QRect(rect.topLeft(), QSize(width, height)));
        } else if (QWidget* aside = items_[i]->widget()) {
            // Straight to the widget: through its layout item every candidate would be asked
            // for its size hints, a text layout or two each.
            aside->setGeometry(QRect(rect.left(), rect.top() - 100000, rect.width(), height));
        } else {
            items_[i]->setGeometry(QRect(rect.left(), rect.top() - 100000, rect.width(), height));
        }
    }
}

ZRWrappingWidth::ZRWrappingWidth(int maxWidth, QWidget* parent)
    : QLayout(parent), maxWidth_(maxWidth) {
    setContentsMargins(0, 0, 0, 0);
}

ZRWrappingWidth::~ZRWrappingWidth() {
    delete item_;
}

void ZRWrappingWidth::addItem(QLayoutItem* item) {
    // Adding an item passes its ownership to the layout, so a refused one has to be deleted here
    // or it would leak.
    if (item_) {
        delete item;  // only the first child is laid out
        return;
    }
    item_ = item;
}

QLayoutItem* ZRWrappingWidth::takeAt(int index) {
    if (index != 0 || !item_)
        return nullptr;
    QLayoutItem* item = item_;
    item_ = nullptr;
    return item;
}

// Gives the smallest of the cap, the child's ideal width and the offer, where a negative offer
// means no limit. With a cap of 300 and an ideal of 500, an offer of 240 gives 240 and an offer of
// -1 gives 300.
int ZRWrappingWidth::measuredWidth(int offered) const {
    if (!item_)
        return 0;
    const int ideal = item_->sizeHint().width();
    const int c = maxWidth_ < ideal ? maxWidth_ : ideal;
    if (offered < 0)
        return c;
    return c > offered ? offered : c;
}

QSize ZRWrappingWidth::sizeHint() const {
    if (!item_)
        return {0, 0};
    const int w = measuredWidth(-1);
    return {w, item_->hasHeightForWidth() ? item_->heightForWidth(w) : item_->sizeHint().height()};
}

int ZRWrappingWidth::heightForWidth(int width) const {
    if (!item_)
        return 0;
    const int w = measuredWidth(width);
    return item_->hasHeightForWidth() ? item_->heightForWidth(w) : item_->sizeHint().height();
}

void ZRWrappingWidth::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (item_)
        item_->setGeometry(rect);
}

ZRClampedText::ZRClampedText(const QString& text, const QFont& font, int maxLines, QWidget* parent)
    : QWidget(parent), text_(text), maxLines_(maxLines) {
    setFont(font);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ZRClampedText::setParagraphsInOwnDirection(bool own) {
    ownDirection_ = own;
    // Cached heights and width depend on how the text is split into paragraphs, so they must be
    // dropped before updateGeometry makes the parent layout ask again.
    forgetMeasures();
    updateGeometry();
    update();
}

void ZRClampedText::setLinedUpWithTheInterface(bool linedUp) {
    linedUpWithTheInterface_ = linedUp;
    // Only the alignment of lines changes, not their height, so a repaint is enough.
    // measuredHeight relies on the same fact when it passes false for this option.
    update();
}

QList<ZRParagraph> ZRClampedText::paragraphs() const {
    return paragraphsOf(text_, font(), layoutDirection(), ownDirection_, linedUpWithTheInterface_);
}

QList<ZRParagraph> ZRClampedText::paragraphsOf(const QString& text, const QFont& font,
                                               Qt::LayoutDirection direction, bool ownDirection,
                                               bool linedUpWithTheInterface) {
    if (!ownDirection)
        return {ZRParagraph(text, font, direction)};
    // Splitting keeps empty parts, so even an empty text gives one paragraph and the list is never
    // empty.
    QList<ZRParagraph> all;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        const Qt::LayoutDirection own = contentDirection(paragraph);
        // The paragraph's trailing edge is the interface's leading one when the two differ.
        const bool across = linedUpWithTheInterface && own != direction;
        all.append(
            ZRParagraph(paragraph, font, own, across ? Qt::AlignTrailing : Qt::AlignLeading));
    }
    return all;
}

void ZRClampedText::forgetMeasures() {
    heights_.clear();
    naturalWidth_ = -1;
}

void ZRClampedText::changeEvent(QEvent* event) {
    // Font and direction feed each measure but can change from outside, through a parent or the
    // application, so the caches are dropped on these events.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        forgetMeasures();
    QWidget::changeEvent(event);
}

int ZRClampedText::heightForWidth(int width) const {
    if (const auto known = heights_.constFind(width); known != heights_.cend())
        return *known;
    // Resizing asks for many widths; the cache is emptied as a whole once it holds more than 32 of
    // them.
    if (heights_.size() > 32)
        heights_.clear();
    const int height =
        measuredHeight(text_, font(), layoutDirection(), maxLines_, ownDirection_, width);
    heights_.insert(width, height);
    return height;
}

// A maxLines of 0 means no limit. Otherwise the paragraphs share one budget: with 3 lines and a
// first paragraph of 2, the second is measured with 1 line, and if it uses that up a third adds no
// height.
int ZRClampedText::measuredHeight(const QString& text, const QFont& font,
                                  Qt::LayoutDirection direction, int maxLines, bool ownDirection,
                                  int width) {
    int height = 0, left = maxLines;
    const QList<ZRParagraph> all = paragraphsOf(text, font, direction, ownDirection, false);
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (maxLines > 0 && left <= 0)
            break;
        height += all[i].height(width, maxLines > 0 ? left : 0);
        // The lines left matter only to a paragraph after this one.
        if (maxLines > 0 && i + 1 < all.size())
            left -= all[i].lineCount(width);
    }
    return height;
}

QSize ZRClampedText::sizeHint() const {
    // -1 marks the width as not yet measured. The widest paragraph decides it, and it is kept
    // until forgetMeasures.
    if (naturalWidth_ < 0) {
        naturalWidth_ = 0;
        for (const ZRParagraph& p : paragraphs())
            naturalWidth_ = std::max(naturalWidth_, p.naturalWidth());
    }
    return {naturalWidth_, heightForWidth(-1)};
}

QSize ZRClampedText::minimumSizeHint() const {
    return {0, heightForWidth(-1)};
}

void ZRClampedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(zrcolor::color(color_));
    qreal top = 0;
    // The line budget has to be spent just as in measuredHeight, or the drawn text would not match
    // the height the layout reserved.
    int left = maxLines_;
    const QList<ZRParagraph> all = paragraphs();
    for (const ZRParagraph& p : all) {
        if (maxLines_ > 0 && left <= 0)
            break;
        const int lines = maxLines_ > 0 ? left : 0;
        p.draw(painter, QRectF(0, top, width(), height() - top), lines);
        // Only a paragraph after this one needs to know where this one ended.
        if (&p == &all.last())
            break;
        top += p.height(width(), lines);
        left -= p.lineCount(width());
    }
}

WordBoundaryText::WordBoundaryText(const QString& text, const QFont& font, int lines,
                                   bool hugsWidth, QWidget* parent)
    : QWidget(parent), layout_(new FirstFittingLayout(hugsWidth, this)) {
    // The text is treated as a single block in the widget's direction, unlike the constructor
    // below, where each paragraph follows its own.
    build(wordBoundaryCandidates(text, std::numeric_limits<int>::max()), font, lines, hugsWidth,
          false);
    setAccessibleName(text);
    setToolTip(text);
}

WordBoundaryText::WordBoundaryText(const QStringList& paragraphs, const QFont& font, int lines,
                                   QWidget* parent)
    : QWidget(parent), layout_(new FirstFittingLayout(false, this)) {
    build(paragraphCandidates(paragraphs), font, lines, false, true);
    // The spoken name and the tooltip carry the whole text, whichever shortened candidate is on
    // show.
    const QString whole = paragraphs.join(QLatin1Char('\n'));
    setAccessibleName(whole);
    setToolTip(whole);
    ZRInterfaceDirection::markUsersText(this);
}

namespace {

// The text whose height a candidate must not pass: `lines` lines.
QString probeText(int lines) {
    // One letter on each line leaves nothing to wrap at a word boundary, so the height stands for
    // the line count in this font; 3 lines give three letters joined by two line breaks.
    QStringList probe;
    for (int i = 0; i < lines; ++i) probe.append(QString(QChar(0x05D0)));
    return probe.join(QLatin1Char('\n'));
}

}  // namespace

int WordBoundaryText::paragraphsHeight(const QStringList& paragraphs, const QFont& font, int lines,
                                       Qt::LayoutDirection direction, int width) {
    // As build() makes the candidates and the layout chooses among them.
    lines = std::max(lines, 1);
    const QStringList candidates = paragraphCandidates(paragraphs);
    const int n = int(candidates.size());
    const auto heightOf = [&](int index) {
        // Index n plays the part of the probe that build adds after the candidates: no line limit,
        // and no direction per paragraph.
        if (index == n)
            return ZRClampedText::measuredHeight(probeText(lines), font, direction, 0, false,
                                                 width);
        return ZRClampedText::measuredHeight(candidates[index], font, direction,
                                             index == n - 1 ? lines : 0, true, width);
    };
    const int chosen = FirstFittingLayout::firstFitting(n + 1, heightOf);
    return chosen < 0 ? 0 : heightOf(chosen);
}

// Candidates must come in an order where later ones are no taller, since the layout searches them
// by halving. The last one alone is limited to `lines`, because it is the fallback when none fits;
// the others stay unlimited so that their full height shows whether they fit.
void WordBoundaryText::build(const QStringList& candidates, const QFont& font, int lines,
                             bool hugsWidth, bool ownDirection) {
    lines = std::max(lines, 1);
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        auto* view =
            new ZRClampedText(candidates[i], font, i == candidates.size() - 1 ? lines : 0, this);
        view->setParagraphsInOwnDirection(ownDirection);
        candidates_.append(view);
        layout_->addWidget(view);
    }
    // The probe must be added last, where firstFitting looks for it. It is kept out of
    // candidates_, so the colour, alignment and text methods below pass it by.
    auto* probeView = new ZRClampedText(probeText(lines), font, 0, this);
    layout_->addWidget(probeView);
    QSizePolicy policy(hugsWidth ? QSizePolicy::Preferred : QSizePolicy::Expanding,
                       QSizePolicy::Preferred);
    // Without this flag a parent layout would not ask for a height that depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void WordBoundaryText::lineUpWithTheInterface() {
    for (ZRClampedText* candidate : candidates_) candidate->setLinedUpWithTheInterface(true);
}

void WordBoundaryText::setColorToken(ZRColor color) {
    for (ZRClampedText* view : candidates_) view->setColorToken(color);
}

QFont WordBoundaryText::textFont() const {
    return candidates_.isEmpty() ? font() : candidates_.first()->font();
}

QString WordBoundaryText::shownText() const {
    // The choice is made again for the current width, so the answer follows a resize; with no
    // candidates there is only the probe, and the result is an empty string.
    const int chosen = layout_->choice(width());
    return chosen < 0                  ? QString()
           : candidates_.value(chosen) ? candidates_[chosen]->text()
                                       : QString();
}

}  // namespace zeto
