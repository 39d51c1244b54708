#include "designkit/ZRSurface.h"

#include <QPainter>
#include <QVBoxLayout>

#include "designkit/ZRAppearance.h"
#include "designkit/ZRPaint.h"

namespace zeto {

ZRGroupBackground::ZRGroupBackground(qreal cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius) {}

void ZRGroupBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    zrpaint::groupBackground(painter, QRectF(rect()), cornerRadius_);
}

ZRCard::ZRCard(qreal padding, QWidget* content, QWidget* parent)
    : ZRGroupBackground(11, parent), content_(content) {
    auto* layout = new QVBoxLayout(this);
    const int p = static_cast<int>(padding);
    layout->setContentsMargins(p, p, p, p);
    // The content takes the card's whole width: a narrower one would be measured for one width
    // and laid out at another, and its wrapped lines cut.
    layout->addWidget(content, 0, Qt::AlignTop);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

ZRSearchFieldWell::ZRSearchFieldWell(QWidget* parent) : QWidget(parent) {}

void ZRSearchFieldWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    zrpaint::searchFieldWell(painter, QRectF(rect()));
}

ZRFloatingSurface::ZRFloatingSurface(qreal cornerRadius, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius) {}

bool ZRFloatingSurface::isOpaque() {
    return ZRAppearance::shared().reduceTransparency() || isRenderingGallery();
}

void ZRFloatingSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = systemColor(SystemColor::windowBackground).current();
    // The translucent material: the window background, partly see-through.
    if (!isOpaque())
        fill.setAlphaF(0.86f);
    zrpaint::fill(painter, QRectF(rect()), ZRShape::rounded(cornerRadius_), fill);
}

}  // namespace zeto
