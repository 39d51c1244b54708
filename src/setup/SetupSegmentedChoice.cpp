/*
 * Shows a row of segments and marks the one whose value matches the binding. A click writes the
 * segment's value and refresh() then reads the binding back, so the mark shows what was really
 * stored. Nothing here watches the binding, so a change made elsewhere appears only after a call
 * to refresh(). Segments paint themselves over the sunken track drawn by the outer widget.
 */
#include "setup/SetupSegmentedChoice.h"

#include <QHBoxLayout>
#include <QPainter>

#include "designkit/ZRColor.h"
#include "designkit/ZRControl.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {
namespace {

class Segment : public ZRControl {
public:
    Segment(const SetupSegmentedChoice::Option& option, QWidget* parent)
        : ZRControl(parent), option_(option) {
        setText(option.title);
        setAccessibleName(option.accessibilityLabel.value_or(option.title));
        setCheckable(true);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const QFontMetrics fm(font(isChecked()));
        // The 22 is a symbol of 16 and a gap of 6, and the 24 is side room. Text 50 wide with a
        // symbol asks for 50 + 22 + 24 = 96.
        return {fm.horizontalAdvance(text()) + (option_.symbol ? 22 : 0) + 24, 28};
    }

protected:
    ZRShape focusShape() const override { return ZRShape::rounded(6); }
    void controlStateChanged() override { update(); }
    void nextCheckState() override {}  // the binding decides
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
        const ZRControlState state = controlState();
        // The checked look is tested first, so the marked segment takes no hover or press tint.
        if (isChecked()) {
            zrpaint::fill(p, r, ZRShape::rounded(6), zrcolor::color(ZRColor::surface));
            zrpaint::innerBorder(p, r, ZRShape::rounded(6), zrcolor::color(ZRColor::separator));
        } else if (state.isHovered || state.isPressed) {
            zrpaint::fill(p, r, ZRShape::rounded(6),
                          zrcolor::color(ZRColor::ink, state.isPressed ? 0.08 : 0.04));
        }
        const QColor ink = zrcolor::color(isChecked() ? ZRColor::ink : ZRColor::inkSecondary);
        p.setFont(font(isChecked()));
        p.setPen(ink);
        QRectF textRect = r;
        if (option_.symbol) {
            const QFontMetricsF fm(p.font());
            // Symbol and text are centred as one group. For text 50 wide the group is 72, so it
            // starts 36 left of the centre and the text follows 22 further on.
            const qreal content = 16 + 6 + fm.horizontalAdvance(text());
            const qreal x = r.center().x() - content / 2;
            zrsymbol::paint(p, QRectF(x, r.center().y() - 8, 16, 16), *option_.symbol, ink);
            textRect.setLeft(x + 22);
            p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
        } else {
            p.drawText(textRect, Qt::AlignCenter, text());
        }
    }

private:
    static QFont font(bool selected) {
        return textstyle::font(ZRTextStyle::callout, selected ? QFont::DemiBold : QFont::Normal);
    }
    SetupSegmentedChoice::Option option_;
};

}  // namespace

SetupSegmentedChoice::SetupSegmentedChoice(QList<Option> options, ZRBinding<QVariant> selection,
                                           const QString& label, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), selection_(std::move(selection)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const Option& option : options_) {
        auto* segment = new Segment(option, this);
        const QVariant value = option.value;
        connect(segment, &QAbstractButton::clicked, this, [this, value] {
            // If the binding has no setter, or does not take the value, the refresh below puts the
            // old mark back.
            if (selection_.set)
                selection_.set(value);
            refresh();
        });
        row->addWidget(segment);
        segments_.append(segment);
    }
    setAccessibleName(label);
    refresh();
}

// The first match wins if two options hold equal values. Without a getter an empty QVariant is
// compared instead.
int SetupSegmentedChoice::selectedIndex() const {
    const QVariant current = selection_.get ? selection_.get() : QVariant();
    for (int i = 0; i < options_.size(); ++i)
        if (options_[i].value == current)
            return i;
    return -1;
}

void SetupSegmentedChoice::refresh() {
    const int selected = selectedIndex();
    // Segments were added in option order, so one index serves both lists. An index of -1 equals
    // none of them and leaves the whole row unmarked.
    for (int i = 0; i < segments_.size(); ++i) segments_[i]->setChecked(i == selected);
}

void SetupSegmentedChoice::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    zrpaint::fill(p, QRectF(rect()), ZRShape::rounded(8), zrcolor::color(ZRColor::surfaceSunk));
}

}  // namespace zeto
