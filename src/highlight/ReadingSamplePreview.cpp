/*
 * Shows how the highlight settings look, once in a real reading text view and once as a
 * hand-painted card. The first widget gives its text view the text, insets and word ranges in one
 * pass, keeps the arguments of that pass and runs it again when the appearance changes. Its
 * minimum height is measured from the laid-out text, so new text, a new width and being shown all
 * lead to the same measuring step. The second widget keeps only an optional colour and works out
 * its palette and word positions afresh at each paint.
 */
#include "highlight/ReadingSamplePreview.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Localization.h"
#include "highlight/HighlightPolicy.h"
#include "highlight/ReadingPaneController.h"
#include "platform/defaults/Defaults.h"

namespace zeto {

namespace {

// The rounded corners of the page inside the 1-pt border of radius 8.
constexpr qreal kInnerRadius = 7;

}  // namespace

const QString ReadingSamplePreview::kSample =
    QStringLiteral(u"זטו מקריא בקול · ZetoReader reads aloud");
// update() looks this and kSentence up inside kSample, so both must stay literal parts of it; one
// that is not found gets no box.
const QString ReadingSamplePreview::kSpokenWord = QStringLiteral(u"זטו");
const QString ReadingSamplePreview::kSentence = QStringLiteral(u"זטו מקריא בקול");

ReadingSamplePreview::ReadingSamplePreview(std::shared_ptr<Defaults> preferences, QWidget* parent)
    : QWidget(parent),
      preferences_(preferences ? std::move(preferences)
                               : std::shared_ptr<Defaults>(makeStandardDefaults())),
      textView_(new ReadingTextView(this)) {
    textView_->setTextInteractionFlags(Qt::NoTextInteraction);
    textView_->setCapsMeasure(false);
    textView_->setMinimumMargin(12);
    textView_->setVerticalInset(8);
    textView_->setAccessibleName(localizedString(QStringLiteral("Reading text")));
    textView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Inside the 1-pt border.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(1, 1, 1, 1);
    frame->addWidget(textView_);
    // The view is a child, so its resizes reach this object only through the filter.
    textView_->installEventFilter(this);
    setMinimumHeight(kHeight);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Page, ink and palette depend on the appearance, so the last call is replayed with its own
    // arguments. Before the first update() there is nothing to replay.
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this, [this] {
        if (lastUpdate_)
            update(lastUpdate_->font, lastUpdate_->dyslexia, lastUpdate_->highlight);
    });
}

void ReadingSamplePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepLinesShown();
}

void ReadingSamplePreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Grown while hidden from inside its own resize event, the frame never hears of its new size
    // (Qt marks the pending resize delivered after the first one): lay the page out again.
    layout()->setGeometry(rect());
    keepLinesShown();
}

bool ReadingSamplePreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textView_ && event->type() == QEvent::Resize) {
        // The page is cut to the rounded corners the border follows.
        QPainterPath corners;
        corners.addRoundedRect(QRectF(QPointF(), QSizeF(textView_->size())), kInnerRadius,
                               kInnerRadius);
        // The mask has whole-pixel edges. The event is then passed on, so the view still lays
        // itself out for its new size.
        textView_->setMask(QRegion(corners.toFillPolygon().toPolygon()));
    }
    return QWidget::eventFilter(watched, event);
}

// Moves the minimum height up or down to fit the text at the current width. A new minimum can
// resize the widget and come back here through resizeEvent(); at the same width that second pass
// finds nothing to change and ends.
void ReadingSamplePreview::keepLinesShown() {
    // Not every layout asks a view for its height at its width: the least height says it to all.
    const int needed = heightForWidth(width());
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

// Measures on a clone, since a new text width on the shown document would rewrap the visible page.
// A width of 300 leaves 298 inside the border, the view having no frame. A text 120.4 high then
// needs 121 + 2 = 123, while one 70 high comes to 72 and is held at kHeight, 86.
int ReadingSamplePreview::heightForWidth(int width) const {
    // The sample's lines at the text view's width, inside the border.
    std::unique_ptr<QTextDocument> document(textView_->document()->clone());
    document->setTextWidth(std::max(0, width - 2 - 2 * textView_->frameWidth()));
    const int needed = int(std::ceil(document->size().height())) + 2 + 2 * textView_->frameWidth();
    return std::max(kHeight, needed);
}

QSize ReadingSamplePreview::sizeHint() const {
    return {minimumWidth(), heightForWidth(width())};
}

void ReadingSamplePreview::update(const QFont& font,
                                  const std::optional<DyslexiaPaneStyle>& dyslexia,
                                  const QColor& highlight) {
    // In a replay the parameters are references into lastUpdate_ itself. The temporary copies all
    // three before the assignment, so they read the same values afterwards.
    lastUpdate_ = Arguments{font, dyslexia, highlight};
    const bool paper = paperSwitch(*preferences_);
    const KitColor pageKit =
        paper ? zrcolor::nsColor(ZRColor::paper) : systemColor(SystemColor::textBackground);
    const KitColor inkKit =
        paper ? zrcolor::nsColor(ZRColor::ink) : systemColor(SystemColor::label);
    const QColor page = pageKit.current(), ink = inkKit.current();
    border_ = zrcolor::color(ZRColor::separator);
    textView_->setBackgroundColor(page);

    const PaneText pane = makePaneText(kSample, font, dyslexia, ink);
    // The old ranges count positions in the old text, so they must go before the new text comes
    // in.
    textView_->clearHighlight(false);
    textView_->setText(pane.text);
    // With the cap switched off in the constructor, this width is stored but does not move the
    // side margins.
    textView_->setMeasureWidth(ReadingTextView::measureSample(pane.measureFont, pane.measureKern));
    textView_->contentInsets();

    const std::optional<QString> hex =
        highlight.isValid() ? std::optional<QString>(hexString(highlight)) : std::nullopt;
    const HighlightPolicy::Palette palette = HighlightPolicy::palette(
        HighlightPolicy::color(hex), HighlightPolicy::Backdrop::page(pageKit, inkKit),
        ZRAppearance::shared().variant());
    // Offsets count UTF-16 units in reading order, so Hebrew needs no special case: the word is
    // {0, 3} and the sentence {0, 14}. They are taken from kSample, so pane.text has to hold the
    // same characters at the same places.
    const auto find = [](const QString& what) -> std::optional<TextRange> {
        const qsizetype at = kSample.indexOf(what);
        if (at < 0)
            return std::nullopt;
        return TextRange{int(at), int(what.size())};
    };
    textView_->highlight(find(kSpokenWord), find(kSentence), palette);
    textView_->verticalScrollBar()->setValue(0);
    // New text can need another height at an unchanged width, when no resize event would come to
    // measure it.
    keepLinesShown();
    updateGeometry();
    // Qualified to reach the plain repaint rather than this class's own three-argument update();
    // the border may have a new colour.
    QWidget::update();
}

void ReadingSamplePreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    zrpaint::innerBorder(p, rect(), ZRShape::rounded(8), border_, 1);
}

// ---- highlight word preview

namespace {

constexpr int kMinimumHeight = 64;
constexpr qreal kWordGap = 4;
constexpr qreal kRowPadding = 4;

struct Scheme {
    QColor page, ink;
    ZRColorVariant variant;
};

Scheme currentScheme() {
    if (ZRAppearance::shared().isDarkScheme())
        return {QColor::fromRgbF(0.118f, 0.118f, 0.118f), QColor::fromRgbF(1, 1, 1),
                ZRColorVariant::dark};
    return {QColor::fromRgbF(1, 1, 1), QColor::fromRgbF(0, 0, 0), ZRColorVariant::light};
}

// Used for both the size hint and the painting, so measured and drawn widths agree.
QFont wordFont() {
    return textstyle::font(ZRTextStyle::headline, QFont::Normal);
}

}  // namespace

HighlightWordPreview::HighlightWordPreview(QWidget* parent) : QWidget(parent) {
    setAccessibleName(localizedString(QStringLiteral("Highlight preview")));
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this, [this] { QWidget::update(); });
}

void HighlightWordPreview::setHighlightHex(const std::optional<QString>& hex) {
    hex_ = hex;
    QWidget::update();
}

// Skipping empty parts keeps a doubled space in a translation from counting as a word and shifting
// the boxed index.
QStringList HighlightWordPreview::words() {
    return localizedString(QStringLiteral("Each word lights up as it is read"))
        .split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Each word takes its advance plus 4 for its box plus one gap. Eight words 30 wide give 8 + 8 * 38
// = 312, one gap more than the 308 that paintEvent() fills, because the last word has no gap after
// it.
QSize HighlightWordPreview::minimumSizeHint() const {
    const QFontMetricsF metrics(wordFont());
    qreal width = 2 * kRowPadding;
    for (const QString& w : words()) width += metrics.horizontalAdvance(w) + 4 + kWordGap;
    return QSize(qCeil(width), kMinimumHeight);
}

QSize HighlightWordPreview::sizeHint() const {
    return minimumSizeHint();
}

void HighlightWordPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Scheme scheme = currentScheme();
    const HighlightPolicy::Palette palette = HighlightPolicy::palette(
        HighlightPolicy::color(hex_), HighlightPolicy::Backdrop::screen(), scheme.variant);
    const QRectF card = rect();
    zrpaint::fill(p, card, ZRShape::rounded(8), scheme.page);

    const QFont font = wordFont();
    const QFontMetricsF metrics(font);
    const QStringList list = words();
    QList<qreal> widths;
    qreal rowWidth = 0;
    for (const QString& w : list) {
        widths.append(metrics.horizontalAdvance(w) + 4);
        rowWidth += widths.last();
    }
    // The clamp keeps an empty list from yielding a negative gap.
    rowWidth += kWordGap * std::max<qsizetype>(0, list.size() - 1);
    const qreal wordHeight = metrics.height() + 2;
    const QRectF row(card.center().x() - rowWidth / 2 - kRowPadding,
                     card.center().y() - wordHeight / 2 - kRowPadding, rowWidth + 2 * kRowPadding,
                     wordHeight + 2 * kRowPadding);
    zrpaint::fill(p, row, ZRShape::rounded(6), palette.sentence);

    // The words run in the interface's direction.
    const bool rtl = layoutDirection() == Qt::RightToLeft || list.value(0).isRightToLeft();
    // x is the leading edge of the next word: its left side, or its right side when running right
    // to left. With x at 96 and a word 30 wide, the right-to-left box spans 66 to 96 and the next
    // one starts from 62.
    qreal x = rtl ? row.right() - kRowPadding : row.left() + kRowPadding;
    p.setFont(font);
    for (int i = 0; i < list.size(); ++i) {
        const qreal w = widths[i];
        const QRectF box(rtl ? x - w : x, row.top() + kRowPadding, w, wordHeight);
        // A translation with fewer than three words shows the tinted row without a boxed word.
        if (i == kBoxedWord) {
            zrpaint::fill(p, box, ZRShape::rounded(6), palette.word);
            zrpaint::innerBorder(p, box, ZRShape::rounded(6),
                                 palette.wordRing.value_or(Qt::transparent), 1.5);
        }
        p.setPen(scheme.ink);
        p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, list[i]);
        x += rtl ? -(w + kWordGap) : (w + kWordGap);
    }
    zrpaint::innerBorder(p, card, ZRShape::rounded(8), zrcolor::color(ZRColor::separator), 1);
}

}  // namespace zeto
