/*
 * Shows styled text in a read-only text edit and marks a spoken word and its sentence without
 * changing the document. Boxes are painted beneath the text from the ranges kept in the layout
 * manager, and the word's ink is an extra selection on top. Box geometry is cached in document
 * coordinates, so whatever changes the text or its wrapping has to clear that cache. Ranges are
 * checked against the current text when they are set, so the text goes in before its highlight. A
 * click is remembered on press and reported on release as the start of a word.
 */
#include "highlight/ReadingTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextFrame>
#include <cmath>

namespace zeto {
namespace {

// Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
qreal roundedHalfAway(qreal v) {
    return std::round(v);
}

}  // namespace

const QString ReadingTextView::kMeasureSample =
    QStringLiteral(u"the quick brown fox jumps over a lazy dog זטו מקריא בקול את הטקסט");

ReadingTextView::ReadingTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(true);
    setUndoRedoEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The default document margin would add to the insets that contentInsets() sets on the root
    // frame.
    document()->setDocumentMargin(0);
    // The page colour is filled in before paintEvent() runs, so the boxes drawn there lie on the
    // page and under the text.
    viewport()->setAutoFillBackground(true);
    // Any change of the text's layout (text, width, insets, fonts) moves the boxes.
    layoutWatch_ = {
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this,
                [this] { boxCache_.clear(); }),
        connect(document(), &QTextDocument::contentsChanged, this, [this] { boxCache_.clear(); })};
    // A thin scroller that reads on paper in light and dark alike.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:8px;background:transparent;margin:0}"
        "QScrollBar::handle:vertical{background:rgba(128,128,128,0.45);border-radius:4px;"
        "min-height:24px}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent}"));
    contentInsets();
}

ReadingTextView::~ReadingTextView() {
    // The document outlives this part of the view and signals while the text edit deletes it.
    for (const QMetaObject::Connection& c : layoutWatch_) disconnect(c);
}

void ReadingTextView::setMinimumMargin(qreal margin) {
    minimumMargin_ = margin;
    contentInsets();
}

void ReadingTextView::setVerticalInset(qreal inset) {
    verticalInset_ = inset;
    contentInsets();
}

void ReadingTextView::setCapsMeasure(bool caps) {
    capsMeasure_ = caps;
    contentInsets();
}

void ReadingTextView::setMeasureWidth(qreal width) {
    measureWidth_ = width;
    contentInsets();
}

QSizeF ReadingTextView::textContainerInset() const {
    const QTextFrameFormat f = document()->rootFrame()->frameFormat();
    return QSizeF(f.leftMargin(), f.topMargin());
}

// Centres a column of measureWidth_ by splitting the spare width between the sides, never going
// below the minimum margin. A viewport of 1000 and a measure of 601 give 199.5, rounded to 200; a
// viewport of 620 gives 9.5, so a minimum of 24 wins. Until a measure is set it is the largest
// qreal, which makes the spare width negative and leaves the minimum.
void ReadingTextView::contentInsets() {
    qreal h = minimumMargin_;
    if (capsMeasure_)
        h = std::max(minimumMargin_, (viewport()->width() - measureWidth_) * 0.5);
    h = roundedHalfAway(h);
    const qreal v = verticalInset_;
    // Setting the frame format lays the document out again, so unchanged insets stop here.
    // Comparing left and top is enough because right and bottom are set to the same values below.
    if (textContainerInset() == QSizeF(h, v))
        return;
    QTextFrameFormat f = document()->rootFrame()->frameFormat();
    f.setLeftMargin(h);
    f.setRightMargin(h);
    f.setTopMargin(v);
    f.setBottomMargin(v);
    document()->rootFrame()->setFrameFormat(f);
    boxCache_.clear();
}

// Takes the average advance over the sample's 65 UTF-16 units, letter spacing included, and scales
// it to 68. A sample 520 wide averages 8 and gives 544.
qreal ReadingTextView::measureSample(const QFont& font, qreal kern) {
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    const qreal width = QFontMetricsF(spaced).horizontalAdvance(kMeasureSample);
    return roundedHalfAway(width / qreal(kMeasureSample.size()) * 68);
}

namespace {

// Qt lays out a run with no break opportunity in a time that grows with its square (a base64
// blob of a million letters held the main thread for minutes). Past this length the pane breaks
// lines between any two letters; every offset stays where it was.
constexpr qsizetype kLongestUnbrokenRun = 1000;

bool holdsAnUnbrokenRun(const QString& text) {
    qsizetype run = 0;
    for (const QChar c : text) {
        // Any white space restarts the count, so 1000 letters in a row still pass and the 1001st
        // returns true.
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestUnbrokenRun)
            return true;
    }
    return false;
}

}  // namespace

// The highlight's ranges are not touched here and would still count positions in the old text, so
// a caller clears them first, as ReadingSamplePreview::update() does.
void ReadingTextView::setText(const AttributedText& text) {
    text_ = text.string();
    boxCache_.clear();
    // Chosen before the new text is written, so that a very long run is not first laid out in the
    // slow mode.
    setWordWrapMode(holdsAnUnbrokenRun(text_) ? QTextOption::WrapAnywhere
                                              : QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.writeInto(*document());
    // The view's own cursor would follow the inserted text to its end and scroll there.
    setTextCursor(QTextCursor(document()));
}

// A range that does not fit is dropped whole, not clipped: in a text of 40 units {38, 2} passes
// and {38, 3} gives none.
std::optional<TextRange> ReadingTextView::validated(std::optional<TextRange> r) const {
    if (!r || r->location < 0 || r->length < 1 || r->end() > text_.size())
        return std::nullopt;
    return r;
}

// Boxes do not depend on the scroll position, so scrolling leaves the cache valid. An empty result
// is kept as well.
QList<QRectF> ReadingTextView::cachedBoxes(const TextRange& range) {
    const std::pair<int, int> key{range.location, range.length};
    const auto found = boxCache_.constFind(key);
    if (found != boxCache_.constEnd())
        return *found;
    // Both kinds share one geometry.
    const QList<QRectF> boxes = HighlightLayoutManager::boxRects(
        range, *document(), text_, HighlightLayoutManager::BoxKind::word);
    boxCache_.insert(key, boxes);
    return boxes;
}

QList<QRectF> ReadingTextView::rectsForRange(const TextRange& range) {
    return cachedBoxes(range);
}

QList<QRectF> ReadingTextView::highlightRects() {
    QList<QRectF> out;
    if (layoutManager_.sentenceRange)
        out += cachedBoxes(*layoutManager_.sentenceRange);
    if (layoutManager_.wordRange)
        out += cachedBoxes(*layoutManager_.wordRange);
    // The 2 extra units on each side widen only this copy, used for repainting; the cached boxes
    // keep their size.
    for (QRectF& r : out) r.adjust(-2, -2, 2, 2);
    return out;
}

void ReadingTextView::setBackgroundColor(const QColor& color) {
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    viewport()->setPalette(palette);
    setPalette(palette);
    viewport()->update();
}

QColor ReadingTextView::backgroundColor() const {
    return viewport()->palette().color(QPalette::Base);
}

QPointF ReadingTextView::scrollOffset() const {
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void ReadingTextView::markDirty(const QList<QRectF>& rects) {
    const QPointF offset = scrollOffset();
    // Document coordinates become viewport ones by taking off the scroll offset: a box at 500
    // scrolled by 480 is at 20. Rounding goes outwards, so partly covered pixels are repainted
    // too.
    for (const QRectF& r : rects) viewport()->update(r.translated(-offset).toAlignedRect());
}

void ReadingTextView::highlight(std::optional<TextRange> word, std::optional<TextRange> sentence,
                                std::optional<HighlightPolicy::Palette> palette) {
    // Taken before the ranges are replaced; afterwards nothing would tell where the old boxes need
    // erasing.
    const QList<QRectF> old = highlightRects();
    layoutManager_.palette = palette;
    layoutManager_.wordRange = validated(word);
    layoutManager_.sentenceRange = validated(sentence);
    const QList<QRectF> now = highlightRects();
    // The ink is drawn over the text, never written into it.
    inkRange_.reset();
    QList<QTextEdit::ExtraSelection> ink;
    if (palette && layoutManager_.wordRange && palette->wordInk) {
        QTextCursor cursor(document());
        cursor.setPosition(layoutManager_.wordRange->location);
        cursor.setPosition(layoutManager_.wordRange->end(), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(*palette->wordInk);
        ink.append({cursor, format});
        inkRange_ = layoutManager_.wordRange;
    }
    // Also runs with an empty list, which removes the previous word's ink.
    setExtraSelections(ink);
    markDirty(old);
    markDirty(now);
}

// Without redraw the old boxes are not marked for repainting, which suits a caller about to
// replace the text.
void ReadingTextView::clearHighlight(bool redraw) {
    if (redraw) {
        highlight(std::nullopt, std::nullopt, std::nullopt);
        return;
    }
    inkRange_.reset();
    setExtraSelections({});
    layoutManager_.wordRange.reset();
    layoutManager_.sentenceRange.reset();
}

// Walks back to the nearest white space. In "one two" offset 6 gives 4, offset 3 gives 0, and
// offset 4, right after the space, stays 4. Half of a surrogate pair also stops the walk, so a
// word directly after an emoji starts behind it.
int ReadingTextView::wordStart(int offset) const {
    int i = std::clamp(offset, 0, int(text_.size()));
    while (i >= 1) {
        const QChar c = text_[i - 1];
        if (c.isSurrogate() || c.isSpace())
            break;
        --i;
    }
    return i;
}

void ReadingTextView::paintEvent(QPaintEvent* event) {
    {
        // This painter must end with the inner block, because the base class opens its own on the
        // same viewport and only one may be active at a time.
        QPainter p(viewport());
        p.translate(-scrollOffset());
        layoutManager_.drawBackground(
            p,
            [this](const TextRange& r, HighlightLayoutManager::BoxKind) { return cachedBoxes(r); });
    }
    QTextEdit::paintEvent(event);
}

void ReadingTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // Cleared here as well, since contentInsets() leaves the cache alone when the margins stay
    // equal, though the lines may wrap differently.
    boxCache_.clear();
    contentInsets();
    if (onFrameChange)
        onFrameChange();
}

void ReadingTextView::mousePressEvent(QMouseEvent* event) {
    pendingClick_ = cursorForPosition(event->position().toPoint()).position();
    QTextEdit::mousePressEvent(event);
}

void ReadingTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The first click of the pair has had its own release; forgetting the position keeps the
    // second release from reporting again.
    pendingClick_.reset();
    QTextEdit::mouseDoubleClickEvent(event);
}

void ReadingTextView::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    const std::optional<int> index = pendingClick_;
    pendingClick_.reset();
    // The base class has handled the release by now, so a drag that selected text shows as a
    // selection and is not taken for a click.
    if (index && onWordClicked && event->button() == Qt::LeftButton && !textCursor().hasSelection())
        onWordClicked(wordStart(*index));
}

}  // namespace zeto
