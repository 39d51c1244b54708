#include "library/LibraryView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <utility>

#include "designkit/ZRButton.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRControl.h"
#include "designkit/ZRFeedback.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "library/LibraryBookCard.h"

namespace zeto {

namespace {

constexpr int gridInset = 24, columnSpacing = 24, rowSpacing = 32;
constexpr int minimumColumn = 150, maximumColumn = 200;

// The overlay a file drag shows over the page; it takes no mouse events.
class DropOverlay : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(12, 12, -12, -12);
        QPainterPath shape;
        shape.addRoundedRect(box, 18, 18);
        painter.fillPath(shape, zrcolor::color(ZRColor::canvas, 0.92));
        painter.fillPath(shape, zrcolor::color(ZRColor::accentSoft));
        QPen dashes(zrcolor::color(ZRColor::accent), 2);
        dashes.setDashPattern({4, 3});  // 8 pt dashes, 6 pt gaps, in pen widths
        painter.setPen(dashes);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 17, 17);

        const QFont headline = textstyle::font(ZRTextStyle::headline);
        const qreal symbol = textstyle::pixelSize(ZRTextStyle::display) * 1.2;
        const qreal text = QFontMetricsF(headline).height();
        const qreal top = box.center().y() - (symbol + 8 + text) / 2;
        zrsymbol::paint(painter, QRectF(box.center().x() - symbol / 2, top, symbol, symbol),
                        QStringLiteral("arrow.down.doc"), zrcolor::color(ZRColor::ink));
        painter.setFont(headline);
        painter.setPen(zrcolor::color(ZRColor::ink));
        painter.drawText(
            QRectF(box.left(), top + symbol + 8, box.width(), text), Qt::AlignCenter,
            withDirectionMark(localizedString(QStringLiteral("Drop to convert to an audiobook"))));
    }
};

}  // namespace

LibraryView::LibraryView(LibraryModel* model, LibraryActions actions, QWidget* parent)
    : QWidget(parent),
      model_(model),
      actions_(std::move(actions)),
      drop_([this](bool targeted) { setDropTargeted(targeted); },
            [this](const QUrl& url) {
                if (actions_.convertFile)
                    actions_.convertFile(url);
            },
            [this] {
                if (alertSound)
                    alertSound();
                else
                    QApplication::beep();
            }) {
    setAcceptDrops(true);
    setAutoFillBackground(false);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 16, 24, 16);
    headerRow->setSpacing(16);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    title_ = new ZRText(withDirectionMark(localizedString(QStringLiteral("Library"))),
                        ZRTextStyle::title, ZRColor::ink, header);
    markAccessibleHeading(title_);
    title_->setAccessibleName(localizedString(QStringLiteral("Library")));
    count_ = new ZRText(QString(), ZRTextStyle::caption, ZRColor::inkTertiary, header);
    titles->addWidget(title_);
    titles->addWidget(count_);
    headerRow->addLayout(titles);
    headerRow->addStretch(1);

    chipGroup_ = new QWidget(header);
    chipGroup_->setAccessibleName(localizedString(QStringLiteral("Show")));
    auto* chipRow = new QHBoxLayout(chipGroup_);
    chipRow->setContentsMargins(0, 0, 0, 0);
    chipRow->setSpacing(4);
    for (LibraryFilter filter : allLibraryFilters()) {
        auto* chip =
            new ZRChip(localizedString(filter == LibraryFilter::all ? QStringLiteral("All")
                                                                    : QStringLiteral("Starred")),
                       model_->filter() == filter, chipGroup_);
        if (filter == LibraryFilter::starred)
            chip->setSymbol(QStringLiteral("star.fill"));
        connect(chip, &QAbstractButton::clicked, this,
                [this, filter] { model_->setFilter(filter); });
        chipRow->addWidget(chip);
        chips_.append(chip);
    }
    headerRow->addWidget(chipGroup_);
    convert_ = new ZRButton(localizedString(QStringLiteral("Convert a file to audiobook")),
                            ZRButtonKind::primary, ZRButtonSize::regular, header);
    convert_->setSymbol(QStringLiteral("plus"));
    connect(convert_, &QAbstractButton::clicked, this, [this] {
        if (actions_.convert)
            actions_.convert();
    });
    headerRow->addWidget(convert_);
    page->addWidget(header);

    auto* separator = new QWidget(this);
    separator->setFixedHeight(1);
    separator->setObjectName(QStringLiteral("separator"));
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setStyleSheet(QStringLiteral("background: %1;")
                                 .arg(zrcolor::color(ZRColor::separator).name(QColor::HexArgb)));
    page->addWidget(separator);

    content_ = new QStackedWidget(this);
    emptyHolder_ = new QWidget(content_);
    new QVBoxLayout(emptyHolder_);
    scroll_ = new QScrollArea(content_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->viewport()->installEventFilter(this);
    grid_ = new QWidget();
    scroll_->setWidget(grid_);
    // setWidget turns the fill on, which would paint the shelf in the palette's light colour.
    grid_->setAutoFillBackground(false);
    content_->addWidget(emptyHolder_);
    content_->addWidget(scroll_);
    page->addWidget(content_, 1);

    overlay_ = new DropOverlay(this);
    overlay_->setAttribute(Qt::WA_TransparentForMouseEvents);
    overlay_->hide();

    connect(model_, &LibraryModel::booksChanged, this, &LibraryView::rebuild);
    connect(model_, &LibraryModel::filterChanged, this, &LibraryView::rebuild);
    rebuild();
}

void LibraryView::setDropTargeted(bool targeted) {
    isDropTargeted_ = targeted;
    overlay_->setGeometry(rect());
    overlay_->setVisible(targeted);
    overlay_->raise();
}

QString LibraryView::countLine() const {
    if (model_->books().isEmpty())
        return {};
    qint64 ready = 0;
    for (const LibraryBook& book : model_->books())
        if (book.status.isReady())
            ++ready;
    const QString count = ready == 1
                              ? localizedString(QStringLiteral("One book"))
                              : formatted(localizedString(QStringLiteral("%d books")), {ready});
    return count + QStringLiteral(u" · ") + localizedString(QStringLiteral("Most recent first"));
}

void LibraryView::rebuild() {
    const bool hasBooks = !model_->books().isEmpty();
    count_->setVisible(hasBooks);
    count_->setText(countLine());
    chipGroup_->setVisible(hasBooks);
    convert_->setVisible(hasBooks);
    for (int i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(allLibraryFilters()[i] == model_->filter());

    // The cards go on a later turn: a card's own button or menu may have asked for this. A new
    // card's conversion ring moves on from where the old one stood.
    QHash<QUuid, double> rings;
    for (LibraryBookCard* card : std::exchange(cards_, {})) {
        if (!card->book().status.isReady())
            rings.insert(card->book().id, card->coverButton()->shownFraction());
        retireWidget(card);
    }
    retireWidget(std::exchange(empty_, nullptr));
    const QList<LibraryBook> visible = model_->visibleBooks();
    if (!hasBooks || visible.isEmpty()) {
        if (!hasBooks) {
            empty_ = new ZREmptyState(
                QStringLiteral("books.vertical"),
                localizedString(QStringLiteral("Your library is empty")),
                localizedString(QStringLiteral(
                    u"Star a document in the tray menu, under Recent Documents and then Star in "
                    u"Library, or convert a PDF, EPUB or Word file to an audiobook. You can also "
                    u"drop one here.")),
                localizedString(QStringLiteral("Convert a file to audiobook")), [this] {
                    if (actions_.convert)
                        actions_.convert();
                });
            empty_->setMaximumWidth(440);
        } else {
            empty_ = new ZREmptyState(
                QStringLiteral("star"), localizedString(QStringLiteral("No starred books")),
                localizedString(QStringLiteral("Star a book to keep it here.")),
                localizedString(QStringLiteral("Show All")),
                [this] { model_->setFilter(LibraryFilter::all); });
            empty_->setMaximumWidth(420);
        }
        auto* holder = static_cast<QVBoxLayout*>(emptyHolder_->layout());
        holder->addWidget(empty_, 0, Qt::AlignCenter);
        content_->setCurrentWidget(emptyHolder_);
        return;
    }
    for (const LibraryBook& book : visible) {
        auto* card = new LibraryBookCard(book, actions_, grid_);
        card->show();
        if (!book.status.isReady() && rings.contains(book.id))
            card->coverButton()->setShownFraction(rings.value(book.id));
        cards_.append(card);
    }
    content_->setCurrentWidget(scroll_);
    layoutGrid();
}

void LibraryView::layoutGrid() {
    if (cards_.isEmpty())
        return;
    const int available = std::max(minimumColumn, scroll_->viewport()->width() - 2 * gridInset);
    const int columns = std::max(1, (available + columnSpacing) / (minimumColumn + columnSpacing));
    const int width =
        std::min(maximumColumn, (available - columnSpacing * (columns - 1)) / columns);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int y = gridInset;
    for (int start = 0; start < cards_.size(); start += columns) {
        int rowHeight = 0;
        for (int c = 0; c < columns && start + c < cards_.size(); ++c)
            rowHeight = std::max(rowHeight, cards_[start + c]->heightForWidth(width));
        for (int c = 0; c < columns && start + c < cards_.size(); ++c) {
            const int offset = gridInset + c * (width + columnSpacing);
            const int x = rightToLeft ? scroll_->viewport()->width() - offset - width : offset;
            // Top-aligned within the row.
            cards_[start + c]->setGeometry(x, y, width, cards_[start + c]->heightForWidth(width));
        }
        y += rowHeight + rowSpacing;
    }
    grid_->resize(scroll_->viewport()->width(), y - rowSpacing + gridInset);
}

void LibraryView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->setGeometry(rect());
    layoutGrid();
}

bool LibraryView::eventFilter(QObject* watched, QEvent* event) {
    // The grid's columns follow the width the scroll area actually gives it.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutGrid();
    return QWidget::eventFilter(watched, event);
}

void LibraryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), zrcolor::color(ZRColor::canvas));
}

void LibraryView::dragEnterEvent(QDragEnterEvent* event) {
    if (!drop_.validate(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    drop_.entered();
}

void LibraryView::dragLeaveEvent(QDragLeaveEvent* event) {
    drop_.exited();
    event->accept();
}

void LibraryView::dropEvent(QDropEvent* event) {
    if (drop_.perform(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace zeto
