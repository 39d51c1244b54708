/*
 * Does the slow first-time work of drawing text and symbols ahead of need, cut into small steps.
 * The constructor only queues the steps; startWhenIdle() runs them one per timer shot, so waiting
 * events get their turn in between, and runAll() finishes the rest at once. Both advance the same
 * index, so no step is run twice.
 */
#include "designkit/ZRFirstPaint.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"

namespace zeto {
namespace {

// A line laid out and drawn: the face is matched (with its Hebrew fallback), the text shaped and
// its glyphs rasterized into the cache a widget's paint uses.
void drawSample(QPainter& painter, const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
}

// The image is thrown away; only the font work done while drawing on it is wanted.
void prepareFont(const QFont& font) {
    QImage image(48, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawSample(painter, font, QStringLiteral("Aa 0,"));
    drawSample(painter, font, QStringLiteral(u"אב 0,"));
}

constexpr qsizetype kSymbolsAStep = 12;

}  // namespace

ZRFirstPaintPreparation::ZRFirstPaintPreparation() {
    // The styles most text is set in first.
    const QList<ZRTextStyle> styles = {
        ZRTextStyle::body,  ZRTextStyle::caption, ZRTextStyle::callout, ZRTextStyle::headline,
        ZRTextStyle::title, ZRTextStyle::mono,    ZRTextStyle::display};
    // Seven styles in four weights give 28 steps, all queued before the symbols.
    for (ZRTextStyle style : styles)
        for (QFont::Weight weight : {QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold})
            steps_.append([style, weight] { prepareFont(textstyle::font(style, weight)); });
    const QStringList symbols = zrsymbol::names();
    // Thirty names would make steps of 12, 12 and 6, as mid() stops at the end of the list.
    for (qsizetype first = 0; first < symbols.size(); first += kSymbolsAStep)
        steps_.append([some = symbols.mid(first, kSymbolsAStep)] { zrsymbol::prepare(some); });
}

ZRFirstPaintPreparation::~ZRFirstPaintPreparation() = default;

void ZRFirstPaintPreparation::startWhenIdle(std::chrono::milliseconds delay) {
    if (isDone())
        return;
    // A later call reuses the timer and just restarts its delay.
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            runStep();
            if (isDone())
                timer_->stop();
            else
                timer_->start(0);
        });
        timer_->setSingleShot(true);
    }
    timer_->start(delay);
}

void ZRFirstPaintPreparation::runAll() {
    while (!isDone()) runStep();
    // Cancels a shot still pending from startWhenIdle().
    if (timer_)
        timer_->stop();
}

void ZRFirstPaintPreparation::runStep() {
    // The index moves on before the step is called, and past the end nothing happens.
    if (next_ < steps_.size())
        steps_[next_++]();
}

}  // namespace zeto
