/*
 * Builds a grouped list of clickable link rows. MainLinkList makes one MainLinkRowView per entry,
 * stacks them without gaps and paints the shared background; the rows, being its children, draw
 * their hover tint and separator over it. A row's click runs the action stored in its MainLinkRow,
 * and its hover state drives an animated value that the row reads when it paints.
 */
#include "mainwindow/MainLinkList.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRColor.h"
#include "designkit/ZRIconTile.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRSymbolView.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {
namespace {

class Glyph : public QWidget {
public:
    // The symbol is a function asked at each paint, so the arrow follows a change of layout
    // direction without the row having to update it.
    explicit Glyph(std::function<QString()> symbol, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)) {
        setFixedSize(14, 14);
        // Lets a click on the glyph fall through to the row; the title and subtitle do the same.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        zrsymbol::paint(painter, QRectF(rect()), symbol_(), zrcolor::color(ZRColor::inkTertiary));
    }

private:
    std::function<QString()> symbol_;
};

}  // namespace

MainLinkRowView::MainLinkRowView(MainLinkRow row, bool isLast, QWidget* parent)
    : ZRControl(parent), row_(std::move(row)), isLast_(isLast) {
    hover_ = new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0);
    setAccessibleName(row_.title);
    setAccessibleDescription(row_.subtitle);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(
        new ZRIconTile(
            row_.symbol,
            {30, ZRShape::rounded(7), ZRColor::surfaceSunk, ZRColor::ink, ZRTextStyle::body}, this),
        0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new ZRText(row_.title, ZRTextStyle::body, ZRColor::ink, this);
    title->setStyle(ZRTextStyle::body, QFont::Medium);
    title->setWraps(true);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title);
    auto* subtitle = new ZRText(row_.subtitle, ZRTextStyle::callout, ZRColor::inkSecondary, this);
    subtitle->setWraps(true);
    subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(subtitle);
    layout->addLayout(texts, 1);
    layout->addWidget(new Glyph([this] { return trailingSymbol(); }, this), 0, Qt::AlignVCenter);
    setMinimumHeight(56);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Title and subtitle wrap, so a narrower row can need more height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An entry without an action still makes a row; its click does nothing.
        if (row_.action)
            row_.action();
    });
}

QString MainLinkRowView::trailingSymbol() const {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (row_.isExternal)
        return rtl ? QStringLiteral("arrow.up.backward") : QStringLiteral("arrow.up.forward");
    return rtl ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right");
}

void MainLinkRowView::controlStateChanged() {
    hover_->setTarget(controlState().isHovered ? 1.0 : 0.0);
    update();
}

void MainLinkRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The tint grows with the animation, from nothing to 4% ink; at a value of 0.5 it is 2%.
    if (const double hovered = hover_->real(); hovered > 0)
        painter.fillRect(rect(), zrcolor::color(ZRColor::ink, 0.04 * hovered));
    if (!isLast_) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The line starts where the texts do: 16 margin + 30 tile + 12 spacing = 58. In a row 300
        // wide it covers 58 to 300, or 0 to 242 when the layout runs right to left.
        painter.fillRect(QRectF(rtl ? 0 : 58, height() - 1, width() - 58, 1),
                         zrcolor::color(ZRColor::separator));
    }
}

MainLinkList::MainLinkList(const QList<MainLinkRow>& rows, QWidget* parent) : QWidget(parent) {
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        // The last row draws no separator; a single row is also the last.
        auto* view = new MainLinkRowView(rows[i], i == rows.size() - 1, this);
        stack->addWidget(view);
        views_.append(view);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void MainLinkList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    zrpaint::groupBackground(painter, QRectF(rect()), 11);
}

}  // namespace zeto
