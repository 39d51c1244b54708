/*
 * Paints a rounded, soft accent surface behind the content it is given, with a 20 margin around
 * it. The `fills` flag decides whether the panel grows down its column or stops at its content's
 * height.
 */
#include "setup/SetupBrandPanel.h"

#include <QPainter>
#include <QVBoxLayout>

#include "foundation/Localization.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "setup/SetupReadingIllustration.h"

namespace zeto {

SetupBrandPanel::SetupBrandPanel(QWidget* content, bool fills, QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(content);
    if (fills)
        column->addStretch(1);
    // `Maximum` caps the height at the size hint; when filling, the stretch above takes the extra
    // height below the content.
    setSizePolicy(QSizePolicy::Preferred, fills ? QSizePolicy::Expanding : QSizePolicy::Maximum);
    setAccessibleName(QString());
}

// Comes without a parent, so the caller must place it in a layout or delete it.
SetupBrandPanel* SetupBrandPanel::readingPanel() {
    return new SetupBrandPanel(new SetupReadingIllustration(localizedString(QStringLiteral(
                                   "Hear any text on your screen, in Hebrew and English."))),
                               false);
}

void SetupBrandPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    zrpaint::fill(painter, QRectF(rect()), ZRShape::rounded(14),
                  zrcolor::color(ZRColor::accentSoft));
}

}  // namespace zeto
