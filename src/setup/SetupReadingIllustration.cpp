/*
 * Paints a small picture of a page being read aloud and puts a wrapping caption under it. The
 * drawing is a private widget of fixed height that computes everything from its current width and
 * layout direction at each paint, so it holds no state.
 */
#include "setup/SetupReadingIllustration.h"

#include <QPainter>
#include <QVBoxLayout>

#include "foundation/TextDirection.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"

namespace zeto {
namespace {

// The drawing: a sheet with lines of text, one word marked, and a speaker beside it.
class ReadingSheet : public QWidget {
public:
    ReadingSheet() {
        setFixedHeight(150);
        // The sheet is decoration, so mouse events pass through it to whatever lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF sheet = QRectF(rect()).adjusted(4, 4, -4, -4);
        zrpaint::fill(p, sheet, ZRShape::rounded(10), zrcolor::color(ZRColor::paper));
        zrpaint::innerBorder(p, sheet, ZRShape::rounded(10), zrcolor::color(ZRColor::separator));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal inset = 16, lineHeight = 8, gap = 14;
        const qreal widths[] = {0.92, 0.78, 0.86, 0.55};
        for (int i = 0; i < 4; ++i) {
            // The width left after both insets and a further 28 is scaled per line. A widget 400
            // wide has a sheet of 392, leaving 332, so the first line is about 305 wide. The tops
            // fall at 20, 42, 64 and 86.
            const qreal w = (sheet.width() - 2 * inset - 28) * widths[i];
            const qreal y = sheet.top() + inset + i * (lineHeight + gap);
            const qreal x = rtl ? sheet.right() - inset - w : sheet.left() + inset;
            zrpaint::fill(p, QRectF(x, y, w, lineHeight), ZRShape::capsule(),
                          zrcolor::color(ZRColor::inkTertiary, 0.35));
            if (i == 1) {
                // The marked word covers 0.25 to 0.55 of the line from the left, or 0.45 to 0.75
                // in a right-to-left layout, which is the same place mirrored. The mark is painted
                // before the word so that the word stays visible on top.
                const qreal word = w * 0.3, at = rtl ? x + w * 0.45 : x + w * 0.25;
                zrpaint::fill(p, QRectF(at - 3, y - 5, word + 6, lineHeight + 10),
                              ZRShape::rounded(5), zrcolor::color(ZRColor::mark));
                zrpaint::fill(p, QRectF(at, y, word, lineHeight), ZRShape::capsule(),
                              zrcolor::color(ZRColor::markInk, 0.6));
            }
        }
        const qreal side = 22;
        // Sits in the bottom corner where lines end. At the fixed height it spans 108 to 130,
        // below the last line, which ends at 94.
        const QRectF speaker(rtl ? sheet.left() + inset : sheet.right() - inset - side,
                             sheet.bottom() - inset - side, side, side);
        zrsymbol::paint(p, speaker, QStringLiteral("speaker.wave.2.fill"),
                        zrcolor::color(ZRColor::accent));
    }
};

}  // namespace

SetupReadingIllustration::SetupReadingIllustration(const QString& caption, QWidget* parent)
    : QWidget(parent),
      caption_(
          new ZRText(withDirectionMark(caption), ZRTextStyle::callout, ZRColor::inkSecondary)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new ReadingSheet);
    caption_->setWraps(true);
    column->addWidget(caption_);
}

}  // namespace zeto
