/*
 * Builds the section with one tile for each book it is given, in the order given, under a header
 * that can lead to the library. A click on a tile and a press from assistive technology both end
 * in the tile's default action, which runs the callback holding that book's id. Cover images may
 * come later than the tile: the cover then asks the shared cache while painting and again when the
 * cache reports one ready.
 */
#include "history/HomeContinueListeningView.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "designkit/ZRLayout.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRProgressBar.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRSymbolView.h"
#include "designkit/ZRText.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "history/HomeAdaptiveGrid.h"
#include "history/HomeSectionHeader.h"

namespace zeto {

namespace {

constexpr qreal kCoverWidth = 44;
// This is 62.33, so the widget below is made 63 high and the frame is not cut at the bottom.
constexpr qreal kCoverHeight = 187.0 / 3.0;

// The cover filling its frame, rounded, with a hairline inside its edge.
class Cover : public QWidget {
public:
    Cover(QImage image, std::optional<CoverSource> source, QWidget* parent)
        : QWidget(parent), image_(std::move(image)), source_(std::move(source)) {
        setFixedSize(static_cast<int>(kCoverWidth), static_cast<int>(std::ceil(kCoverHeight)));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Only a cover still to be fetched listens to the cache. The handler ignores which cover
        // became ready: it just repaints, and painting asks the cache for this one. Once an image
        // is held the signal has no effect.
        if (image_.isNull() && source_)
            connect(&CoverCache::shared(), &CoverCache::coverReady, this, [this] {
                if (image_.isNull())
                    update();
            });
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const QRectF frame(0, 0, kCoverWidth, kCoverHeight);
        const ZRShape shape = ZRShape::rounded(6);
        if (image_.isNull() && source_) {
            // Kept once made: a tile shows one small cover.
            image_ = CoverCache::shared().cover(*source_, frame.size(), devicePixelRatioF());
        }
        painter.save();
        painter.setClipPath(shape.path(frame));
        if (!image_.isNull()) {
            // Scaled to fill: the image's shorter side meets the frame, the rest is cut off.
            const QSizeF scaled =
                QSizeF(image_.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
            // Centred on the frame, so equal parts are cut from both sides. A square image becomes
            // 62.33 by 62.33 and starts at x = 22 - 31.17 = -9.17; the clip path removes what
            // sticks out.
            const QRectF target(frame.center().x() - scaled.width() / 2,
                                frame.center().y() - scaled.height() / 2, scaled.width(),
                                scaled.height());
            painter.drawImage(target, image_);
        } else {
            painter.fillRect(frame, zrcolor::color(ZRColor::surfaceSunk));
        }
        // The clip ends before the border is drawn, so the hairline is not trimmed by it.
        painter.restore();
        zrpaint::innerBorder(painter, frame, shape, zrcolor::color(ZRColor::ink, 0.14));
    }

private:
    QImage image_;
    std::optional<CoverSource> source_;
};

}  // namespace

HomeBookTile::HomeBookTile(HomeBook book, std::function<void()> open, QWidget* parent)
    : HomeCardButton(11, parent), book_(std::move(book)), open_(std::move(open)) {
    installHomeAccessibility();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(new Cover(book_.cover, book_.coverSource, this), 0, Qt::AlignTop);

    auto* details = new QVBoxLayout();
    details->setSpacing(4);
    // The book's title is the user's text: it keeps its own direction, and lines up with the
    // tile's other lines at the interface's leading edge.
    auto* title = new WordBoundaryText(QStringList{book_.title},
                                       textstyle::font(ZRTextStyle::headline), 2, this);
    title->lineUpWithTheInterface();
    title->setColorToken(ZRColor::ink);
    // The mouse must pass through the label to the tile, or a click on the title would not press
    // the button.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    details->addWidget(title);

    auto* line = new QHBoxLayout();
    line->setSpacing(4);
    if (book_.hasAudiobook)
        line->addWidget(
            new ZRSymbolView(QString::fromLatin1(sym::headphones),
                             int(zrsymbol::sideForFont(textstyle::pixelSize(ZRTextStyle::caption))),
                             ZRColor::inkTertiary, this),
            0, Qt::AlignVCenter);
    auto* meta = new ZRText(book_.meta, ZRTextStyle::caption, ZRColor::inkTertiary, this);
    meta->setWraps(true);
    meta->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(meta, 1);
    details->addLayout(line);
    // A book without a progress value gets no bar, while one with a progress of 0 gets an empty
    // one.
    if (book_.progress) {
        details->addSpacing(2);
        auto* bar = new ZRProgressBar(*book_.progress, this);
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        details->addWidget(bar);
    }
    // The stretch keeps the lines at the top when the cover is taller than they are.
    details->addStretch(1);
    row->addLayout(details, 1);
    connect(this, &QAbstractButton::clicked, this, [this] { composedDefaultAction(); });
}

QString HomeBookTile::accessibilityValue(const HomeBook& book) {
    // Zero progress counts as not started and adds nothing. A progress of 0.376 is rounded from
    // 37.6 and spoken as 38%.
    if (book.progress && *book.progress > 0) {
        const int percent = static_cast<int>(std::lround(*book.progress * 100));
        return book.meta + QStringLiteral(", ") +
               formatted(localizedString(QStringLiteral("%d%% listened")), {percent});
    }
    return book.meta;
}

ComposedAccessible::Description HomeBookTile::composedDescription() const {
    Description d;
    d.label = book_.title;
    d.value = accessibilityValue(book_);
    d.hint = book_.hasAudiobook ? localizedString(QStringLiteral("Plays the audiobook"))
                                : localizedString(QStringLiteral("Reads the document aloud"));
    return d;
}

void HomeBookTile::composedDefaultAction() {
    if (open_)
        open_();
}

HomeContinueListeningView::HomeContinueListeningView(QList<HomeBook> books,
                                                     std::function<void(const QUuid&)> open,
                                                     std::function<void()> showLibrary,
                                                     QWidget* parent)
    : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(new HomeSectionHeader(
        localizedString(QStringLiteral("Continue listening")),
        localizedString(QStringLiteral("Show Library")),
        showLibrary ? std::move(showLibrary) : std::function<void()>(), this));
    auto* gridHost = new QWidget(this);
    auto* grid = new HomeAdaptiveGrid(220, 12, gridHost);
    // Each tile's callback holds its own copy of `open` and of the id, so it needs neither this
    // view nor the loop's `book` later on.
    for (const HomeBook& book : books) {
        const QUuid id = book.id;
        auto* tile = new HomeBookTile(
            book,
            [open, id] {
                if (open)
                    open(id);
            },
            gridHost);
        grid->addWidget(tile);
        tiles_.append(tile);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The height depends on the width: three tiles with a least width of 220 take one row at 700
    // but two rows at 452.
    policy.setHeightForWidth(true);
    gridHost->setSizePolicy(policy);
    stack->addWidget(gridHost);
}

}  // namespace zeto
