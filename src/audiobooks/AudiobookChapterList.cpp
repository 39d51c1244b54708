/*
 * Shows the chapters as clickable rows and marks the one being played. The rows are built once, in
 * the constructor, from the model's chapter starts; after that the model's changed signal only
 * moves the mark. A click does not touch the mark directly: it calls the seek action, and the mark
 * follows when the model reports a change. Rows paint themselves, including the mirrored layout
 * for right-to-left languages.
 */
#include "audiobooks/AudiobookChapterList.h"

#include "app/foundation/Format.h"
#include "app/foundation/Localization.h"
#include "app/foundation/TextDirection.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace zeto {

// The index counts from 0 and the shown number from 1, so index 0 is announced as "Chapter 1". The
// start is in seconds and is given to assistive technologies in its spoken form.
AudiobookChapterRow::AudiobookChapterRow(int index, double start, QWidget* parent)
    : ZRControl(parent), index_(index), start_(start) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(formatted(localizedString(QStringLiteral("Chapter %d")), {index + 1}));
    setAccessibleDescription(spokenPlaybackTime(start));
    setCheckable(false);
}

QString AudiobookChapterRow::titleText() const {
    return withDirectionMark(
        formatted(localizedString(QStringLiteral("Chapter %d")), {index_ + 1}));
}

QString AudiobookChapterRow::timeText() const {
    return playbackTimeText(start_);
}

void AudiobookChapterRow::setCurrent(bool current) {
    // Keeps a model change from repainting rows whose mark stays the same.
    if (current == current_)
        return;
    current_ = current;
    // The selected trait for assistive technologies.
    setCheckable(current);
    // Must follow setCheckable, because Qt ignores setChecked(true) on a button that is not
    // checkable.
    setChecked(current);
    update();
}

// The 16 are the 8 above and below the text that paintEvent takes off again; change them together.
// The width is only a suggestion, as the row expands.
QSize AudiobookChapterRow::sizeHint() const {
    return {200, textstyle::lineHeight(ZRTextStyle::body) + 16};
}

void AudiobookChapterRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (controlState().isPressed)
        painter.setOpacity(0.7);
    const QRectF frame(rect());
    if (current_)
        zrpaint::fill(painter, frame, ZRShape::rounded(7), zrcolor::color(ZRColor::accentSoft));
    // Everything below is placed by hand, so each horizontal position needs its own right-to-left
    // case.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF content = frame.adjusted(12, 8, -12, -8);
    const QColor ink = zrcolor::color(ZRColor::ink);

    // The symbol's column is kept free on rows without the symbol too, so that titles line up and
    // do not jump when the mark moves.
    const qreal symbolSide = zrsymbol::sideForFont(textstyle::pixelSize(ZRTextStyle::caption));
    const qreal symbolX = rtl ? content.right() - symbolSide : content.left();
    if (current_)
        zrsymbol::paint(
            painter, QRectF(symbolX, content.center().y() - symbolSide / 2, symbolSide, symbolSide),
            QStringLiteral("speaker.wave.2.fill"), ink);

    const QFont body =
        textstyle::font(ZRTextStyle::body, current_ ? QFont::DemiBold : QFont::Normal);
    const QFont mono = textstyle::font(ZRTextStyle::mono);
    const QString time = timeText();
    const qreal timeWidth = QFontMetricsF(mono).horizontalAdvance(time);
    // The box is exactly as wide as the time text, which puts the text against the row's trailing
    // edge.
    const QRectF timeBox(rtl ? content.left() : content.right() - timeWidth, content.top(),
                         timeWidth, content.height());
    painter.setFont(mono);
    painter.setPen(zrcolor::color(ZRColor::inkSecondary));
    painter.drawText(timeBox, Qt::AlignVCenter | Qt::AlignLeft, time);

    // Leaves the title what the symbol and the time do not use. In a left-to-right row 300 wide
    // with a 12 symbol and a 40 time, the content spans 12 to 288, the title starts at 32 and is
    // 276 - 20 - 40 - 16 = 200 wide, and the time starts at 248.
    const qreal titleStart = symbolSide + 8;
    const QRectF titleBox =
        rtl ? QRectF(timeBox.right() + 8, content.top(),
                     content.width() - titleStart - timeWidth - 16, content.height())
            : QRectF(content.left() + titleStart, content.top(),
                     content.width() - titleStart - timeWidth - 16, content.height());
    painter.setFont(body);
    painter.setPen(ink);
    painter.drawText(titleBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                     titleText());
}

// The model must not be null here, as its chapters are read at once. Later it may go away before
// the list: model_ then becomes null, and the methods that use it return early.
AudiobookChapterList::AudiobookChapterList(AudiobookPlayerModel* model,
                                           AudiobookPlayerActions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new ZRText(withDirectionMark(localizedString(QStringLiteral("Chapters"))),
                              ZRTextStyle::headline, ZRColor::ink, this);
    header->setContentsMargins(16, 12, 16, 12);
    header->setAccessibleDescription(QStringLiteral("heading"));
    layout->addWidget(header);
    auto* divider = new QWidget(this);
    divider->setFixedHeight(1);
    // A plain widget paints its palette's window colour only with this set.
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, zrcolor::color(ZRColor::separator));
    divider->setPalette(palette);
    layout->addWidget(divider);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Lets the holder follow the width of the viewport, so rows fill the list and never need the
    // horizontal scroll bar that is turned off below.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    auto* rowsHolder = new QWidget(scroll_);
    rowsHolder->setAutoFillBackground(false);
    auto* rowsLayout = new QVBoxLayout(rowsHolder);
    rowsLayout->setContentsMargins(8, 8, 8, 8);
    rowsLayout->setSpacing(2);
    const QList<double> starts = model->chapterStarts();
    for (int i = 0; i < starts.size(); ++i) {
        auto* row = new AudiobookChapterRow(i, starts[i], rowsHolder);
        // The start is captured by value, since the local list is gone by the time of a click. The
        // seek action may be unset, and the click then does nothing.
        connect(row, &QAbstractButton::clicked, this, [this, start = starts[i]] {
            if (actions_.seek)
                actions_.seek(start);
        });
        rowsLayout->addWidget(row);
        rows_.append(row);
    }
    // Takes up the spare height, so a short list stays at the top with its rows at their own
    // height.
    rowsLayout->addStretch(1);
    scroll_->setWidget(rowsHolder);
    layout->addWidget(scroll_, 1);
    setAccessibleName(localizedString(QStringLiteral("Chapters")));
    connect(model, &AudiobookPlayerModel::changed, this, &AudiobookChapterList::refresh);
    // Marks the current chapter now, without waiting for the model's first change.
    refresh();
}

void AudiobookChapterList::refresh() {
    if (!model_)
        return;
    const int current = model_->currentChapterIndex();
    // An index that matches no row, such as -1, clears every mark.
    for (int i = 0; i < rows_.size(); ++i) rows_[i]->setCurrent(i == current);
}

void AudiobookChapterList::scrollToCurrent() {
    if (!model_ || rows_.isEmpty())
        return;
    // value() gives a null pointer for an index outside the list, where operator[] would not be
    // allowed.
    AudiobookChapterRow* row = rows_.value(model_->currentChapterIndex());
    if (!row)
        return;
    // Sizes the holder to its rows first, because the row's position is read from its geometry
    // next.
    scroll_->widget()->adjustSize();
    const int centre = row->geometry().center().y();
    // Puts the row's centre at half the viewport's height: centre 500 in a viewport 300 high
    // scrolls to 350. Near either end the scroll bar limits the value to its range, so -100
    // becomes 0.
    scroll_->verticalScrollBar()->setValue(centre - scroll_->viewport()->height() / 2);
}

void AudiobookChapterList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Once laid out: the rows have their places only then.
    QTimer::singleShot(0, this, &AudiobookChapterList::scrollToCurrent);
    // Scrolls now as well, with whatever geometry is known, so the list need not open at its top;
    // the queued call then corrects the position.
    scrollToCurrent();
}

void AudiobookChapterList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    zrpaint::groupBackground(painter, QRectF(rect()), 11);
}

}  // namespace zeto
