#include "designkit/ZRStatus.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <cmath>

#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRPaint.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRText.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {

namespace ZRStatus {

QString symbol(ZRStatusKind kind) {
    switch (kind) {
        case ZRStatusKind::success:
            return QString::fromLatin1(sym::checkmark_circle_fill);
        case ZRStatusKind::warning:
            return QString::fromLatin1(sym::exclamationmark_triangle_fill);
        case ZRStatusKind::error:
            return QString::fromLatin1(sym::xmark_octagon_fill);
        default:
            return {};
    }
}

QString spokenLabel(ZRStatusKind kind, const QString& text) {
    if (kind == ZRStatusKind::warning)
        return formatted(localizedString(QStringLiteral("Warning: %@")), {text});
    if (kind == ZRStatusKind::error)
        return formatted(localizedString(QStringLiteral("Error: %@")), {text});
    return text;
}

ZRColor iconColor(ZRStatusKind kind) {
    switch (kind) {
        case ZRStatusKind::success:
            return ZRColor::success;
        case ZRStatusKind::warning:
            return ZRColor::warning;
        case ZRStatusKind::error:
            return ZRColor::danger;
        default:
            return ZRColor::inkSecondary;
    }
}

ZRColor textColor(ZRStatusKind kind) {
    switch (kind) {
        case ZRStatusKind::success:
            return ZRColor::ink;
        case ZRStatusKind::warning:
            return ZRColor::warning;
        case ZRStatusKind::error:
            return ZRColor::danger;
        default:
            return ZRColor::inkSecondary;
    }
}

}  // namespace ZRStatus

ZRSpinner::ZRSpinner(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    setFixedSize(14, 14);
    setAccessibleName(QString());
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    connect(&ZRAppearance::shared(), &ZRAppearance::changed, this, &ZRSpinner::syncTimer);
}

double ZRSpinner::rotation(qint64 msecs, bool reduceMotion) {
    if (reduceMotion)
        return -90;
    const double phase = static_cast<double>(msecs % 1000) / 1000.0;
    return phase * 360 - 90;
}

void ZRSpinner::syncTimer() {
    if (isVisible() && !ZRAppearance::shared().reduceMotion())
        timer_->start();
    else
        timer_->stop();
}

void ZRSpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    syncTimer();
}

void ZRSpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    syncTimer();
}

void ZRSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(1, 1, 12, 12);
    painter.setPen(QPen(zrcolor::color(ZRColor::separator), 2));
    painter.drawEllipse(circle);
    QPen arc(zrcolor::color(ZRColor::inkSecondary), 2);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    const double degrees =
        rotation(QDateTime::currentMSecsSinceEpoch(), ZRAppearance::shared().reduceMotion());
    // Qt's angles run counter-clockwise from three o'clock; the arc runs clockwise from `degrees`.
    painter.drawArc(circle, static_cast<int>(-degrees * 16), static_cast<int>(-0.3 * 360 * 16));
}

ZRStatusIcon::ZRStatusIcon(ZRStatusKind kind, QWidget* parent)
    : QWidget(parent), kind_(kind), spinner_(new ZRSpinner(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setKind(kind);
}

void ZRStatusIcon::setKind(ZRStatusKind kind) {
    kind_ = kind;
    spinner_->setVisible(kind == ZRStatusKind::working);
    setVisible(kind != ZRStatusKind::idle);
    updateGeometry();
    update();
}

QSize ZRStatusIcon::sizeHint() const {
    if (kind_ == ZRStatusKind::idle)
        return {0, 0};
    if (kind_ == ZRStatusKind::working)
        return {14, 14};
    const int side =
        static_cast<int>(zrsymbol::sideForFont(textstyle::pixelSize(ZRTextStyle::body)));
    return {side, side};
}

void ZRStatusIcon::paintEvent(QPaintEvent*) {
    const QString name = ZRStatus::symbol(kind_);
    if (name.isEmpty())
        return;
    QPainter painter(this);
    zrsymbol::paint(painter, QRectF(rect()), name, zrcolor::color(ZRStatus::iconColor(kind_)));
}

ZRStatusLine::ZRStatusLine(ZRStatusKind kind, const QString& text, bool announces, QWidget* parent)
    : QWidget(parent), kind_(kind), text_(text), announces_(announces) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    icon_ = new ZRStatusIcon(kind, this);
    label_ = new ZRText(QString(), ZRTextStyle::body, ZRColor::ink, this);
    label_->setWraps(true);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(label_, 1);
    apply();
}

void ZRStatusLine::setKind(ZRStatusKind kind) {
    setStatus(kind, text_);
}
void ZRStatusLine::setText(const QString& text) {
    setStatus(kind_, text);
}

void ZRStatusLine::setStatus(ZRStatusKind kind, const QString& text) {
    const bool textChanged = text != text_;
    kind_ = kind;
    text_ = text;
    apply();
    if (textChanged && announces_ && announcer_ && !text.isEmpty()) {
        const bool urgent = kind == ZRStatusKind::warning || kind == ZRStatusKind::error;
        announcer_->announce(ZRStatus::spokenLabel(kind, text),
                             urgent ? announce::Priority::high : announce::Priority::medium);
    }
}

void ZRStatusLine::apply() {
    icon_->setKind(kind_);
    const bool strong = kind_ == ZRStatusKind::warning || kind_ == ZRStatusKind::error;
    label_->setStyle(ZRTextStyle::body, strong ? QFont::DemiBold : QFont::Normal);
    label_->setColorToken(ZRStatus::textColor(kind_));
    label_->setText(withDirectionMark(text_));
    setAccessibleName(ZRStatus::spokenLabel(kind_, text_));
    label_->setAccessibleName(QString());
}

ZRStepProgress::ZRStepProgress(int current, int total, bool showsCaption, QWidget* parent)
    : QWidget(parent),
      current_(current),
      total_(total),
      showsCaption_(showsCaption),
      shown_(new ZRAnimatedValue(this, ZRMotion::Curve::standard, QVariant(double(current)))) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(caption());
}

QString ZRStepProgress::caption() const {
    return formatted(localizedString(QStringLiteral("Step %d of %d")), {current_, total_});
}

void ZRStepProgress::setCurrent(int current) {
    if (current == current_)
        return;
    current_ = current;
    shown_->setTarget(QVariant(double(current)));
    setAccessibleName(caption());
    update();
}

QSize ZRStepProgress::sizeHint() const {
    int height = 4;
    if (showsCaption_)
        height += 4 + QFontMetrics(textstyle::font(ZRTextStyle::caption)).height();
    return {240, height};
}

QSize ZRStepProgress::minimumSizeHint() const {
    return {40, sizeHint().height()};
}

void ZRStepProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int segments = std::max(total_, 1);
    const qreal width = (this->width() - 4.0 * (segments - 1)) / segments;
    const double shown = shown_->real();
    const QColor empty = zrcolor::color(ZRColor::ink, 0.12);
    const QColor full = zrcolor::color(ZRColor::link);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int index = 1; index <= segments; ++index) {
        const double amount = std::clamp(shown - (index - 1), 0.0, 1.0);
        auto mix = [amount](double a, double b) { return float(a + (b - a) * amount); };
        const QColor color =
            QColor::fromRgbF(mix(empty.redF(), full.redF()), mix(empty.greenF(), full.greenF()),
                             mix(empty.blueF(), full.blueF()), mix(empty.alphaF(), full.alphaF()));
        const qreal x = (index - 1) * (width + 4);
        QRectF segment(rtl ? this->width() - x - width : x, 0, width, 4);
        zrpaint::fill(painter, segment, ZRShape::capsule(), color);
    }
    if (showsCaption_) {
        painter.setFont(textstyle::font(ZRTextStyle::caption));
        painter.setPen(zrcolor::color(ZRColor::inkTertiary));
        painter.setLayoutDirection(layoutDirection());
        painter.drawText(QRectF(0, 8, this->width(), height() - 8), Qt::AlignLeading | Qt::AlignTop,
                         withDirectionMark(caption()));
    }
}

}  // namespace zeto
