/*
 * Edits a speed multiplier with a slider that counts whole tenths. A move of the slider writes
 * through the binding and then calls refresh(), which reads the binding back and sets the slider,
 * the readout and the spoken description from it. The binding is thus the only source of the
 * value, and refresh() also serves when the value changes elsewhere.
 */
#include "setup/SetupSpeedRow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <cmath>

#include "foundation/TextDirection.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbolView.h"
#include "designkit/ZRText.h"
#include "speech/SpeedFormat.h"

namespace zeto {
namespace {

// Round half away from zero to tenths.
double toTenths(double position) {
    // For example, 1.25 becomes 12.5, then 13, then 1.3.
    return std::round(position * 10) / 10;
}

}  // namespace

SetupSpeedRow::SetupSpeedRow(ZRBinding<double> value, std::pair<double, double> range,
                             const QString& label, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), slider_(new QSlider(Qt::Horizontal)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(16);
    auto* gauge = new ZRSymbolView(QStringLiteral("gauge.with.dots.needle.33percent"), 18,
                                   ZRColor::inkTertiary);
    gauge->setAccessibleName(QString());
    row->addWidget(gauge);
    auto* title = new ZRText(withDirectionMark(label), ZRTextStyle::body, ZRColor::ink);
    title->setStyle(ZRTextStyle::body, QFont::Medium);
    row->addWidget(title);
    // QSlider holds integers, so a range of 0.5 to 3.0 becomes 5 to 30. Rounding is needed because
    // a product may fall just below the whole number.
    slider_->setRange(int(std::lround(range.first * 10)), int(std::lround(range.second * 10)));
    slider_->setAccessibleName(label);
    QPalette palette = slider_->palette();
    palette.setColor(QPalette::Highlight, zrcolor::color(ZRColor::link));
    slider_->setPalette(palette);
    row->addWidget(slider_, 1);
    readout_ = new ZRText(QString(), ZRTextStyle::mono, ZRColor::ink);
    readout_->setStyle(ZRTextStyle::mono, QFont::DemiBold);
    readout_->setMinimumWidth(40);
    // AlignAbsolute keeps the number on the right in a right-to-left layout too, where a plain
    // right alignment would be mirrored.
    readout_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    readout_->setLayoutDirection(Qt::LeftToRight);
    readout_->setAccessibleName(QString());
    row->addWidget(readout_);
    // Writes only when the value differs in tenths: a bound 1.24 counts as 12 and is not
    // overwritten when the slider reports 12.
    connect(slider_, &QSlider::valueChanged, this, [this](int tenths) {
        if (value_.set && std::lround(value_.get() * 10) != tenths)
            value_.set(tenths / 10.0);
        refresh();
    });
    refresh();
}

// Goes through setValue(), so the handler above does the writing. 1.26 becomes 13; a position
// outside the range is clamped by the slider, and an unchanged tick writes nothing.
void SetupSpeedRow::slide(double position) {
    slider_->setValue(int(std::lround(toTenths(position) * 10)));
}

void SetupSpeedRow::refresh() {
    const double value = value_.get ? value_.get() : 1.0;
    // Without the block, setValue() would run the handler again, and a bound value beyond the
    // range would be written back clamped.
    const QSignalBlocker block(slider_);
    slider_->setValue(int(std::lround(value * 10)));
    readout_->setText(SpeedFormat::readout(value));
    slider_->setAccessibleDescription(SpeedFormat::label(value));
}

void SetupSpeedRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    zrpaint::groupBackground(p, QRectF(rect()), 11);
}

}  // namespace zeto
