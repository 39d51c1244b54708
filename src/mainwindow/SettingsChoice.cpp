/*
 * Shows an index binding as a row of exclusive segments. A click writes the index through the
 * binding, then refresh() reads it back and marks the matching segment, so the binding and not the
 * button decides what is selected. Each segment fades its fills with animated values, while its
 * font and text colour switch at once.
 */
#include "mainwindow/SettingsChoice.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include "designkit/ZRColor.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

SettingsSegment::SettingsSegment(const QString& title, QWidget* parent) : ZRControl(parent) {
    setText(title);
    setAccessibleName(title);
    setCheckable(true);
    selectedMix_ = new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0);
    hoverMix_ = new ZRAnimatedValue(this, ZRMotion::Curve::quick, 0.0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont SettingsSegment::labelFont() const {
    return textstyle::font(ZRTextStyle::callout, isSelected_ ? QFont::DemiBold : QFont::Normal);
}

void SettingsSegment::setSelected(bool selected) {
    // The check state carries the "selected" trait to assistive technology.
    setChecked(selected);
    // The check state is set before this return on purpose: clicking the chosen segment makes the
    // button uncheck itself while isSelected_ stays true, and the refresh after the click has to
    // check it again.
    if (selected == isSelected_)
        return;
    isSelected_ = selected;
    // A segment first drawn selected starts so; later changes animate.
    selectedMix_->setTarget(selected ? 1.0 : 0.0, isVisible());
    updateGeometry();
    update();
}

QSize SettingsSegment::sizeHint() const {
    // Measured in the semibold weight so that selecting a segment never shifts its neighbours.
    const QFontMetrics metrics(textstyle::font(ZRTextStyle::callout, QFont::DemiBold));
    // Leaves 12 at each side of the title and never goes below 24 in height: a text height of 17
    // gives 24, one of 22 gives 26.
    return {metrics.horizontalAdvance(text()) + 24, std::max(24, metrics.height() + 4)};
}

double SettingsSegment::opacity(const ZRControlState& state) {
    // Tested first, so a pressed state gives 0.7 whatever isEnabled says.
    if (state.isPressed)
        return 0.7;
    return state.isEnabled ? 1.0 : 0.4;
}

void SettingsSegment::controlStateChanged() {
    const ZRControlState state = controlState();
    hoverMix_->setTarget(state.isHovered && state.isEnabled ? 1.0 : 0.0);
    update();
}

void SettingsSegment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ZRControlState state = controlState();
    painter.setOpacity(opacity(state));
    const QRectF capsule = QRectF(rect());
    const double selected = selectedMix_->real();
    // A selected segment drops its hover tint at once, even while the hover value is still fading,
    // so the tint never lies under the accent. Otherwise a half-finished fade paints ink at 0.03.
    const double hovered = isSelected_ ? 0.0 : hoverMix_->real();
    if (hovered > 0 && state.isEnabled)
        zrpaint::fill(painter, capsule, ZRShape::capsule(),
                      zrcolor::color(ZRColor::ink, 0.06 * hovered));
    if (selected > 0)
        zrpaint::selectionFill(painter, capsule, ZRShape::capsule(), selected);
    painter.setFont(labelFont());
    painter.setPen(zrcolor::color(isSelected_ ? ZRColor::onAccent : ZRColor::ink));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

SettingsChoice::SettingsChoice(const QStringList& titles, ZRBinding<int> selection,
                               const QString& label, QWidget* parent)
    : QWidget(parent), selection_(std::move(selection)) {
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (int i = 0; i < titles.size(); ++i) {
        auto* segment = new SettingsSegment(titles[i], this);
        row->addWidget(segment, 0, Qt::AlignVCenter);
        connect(segment, &QAbstractButton::clicked, this, [this, i] {
            if (selection_.set)
                selection_.set(i);
            // Reads the binding again rather than assuming i was taken, so a write that had no
            // effect leaves the old segment marked.
            refresh();
        });
        segments_.append(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

int SettingsChoice::selectedIndex() const {
    // A binding without a getter reads as -1, which matches no segment in refresh().
    return selection_.get ? selection_.get() : -1;
}

void SettingsChoice::refresh() {
    const int selected = selectedIndex();
    for (int i = 0; i < segments_.size(); ++i) segments_[i]->setSelected(i == selected);
}

void SettingsChoice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    zrpaint::fill(painter, QRectF(rect()), ZRShape::capsule(),
                  zrcolor::color(ZRColor::surfaceSunk));
}

}  // namespace zeto
