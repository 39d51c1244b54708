/*
 * Builds the floating pill's controls and lays them out by hand from PlayerPillModel. Each
 * changed() signal runs a full refresh, which walks a running x from left to right, scales the
 * sizes and sets labels, enabled states and the widget's own fixed size. Clicks, drags and pinches
 * go the other way, into the model's callbacks. The voice chip exists only while the model has a
 * voice name and is replaced when that name or the scale changes. After each layout the chips'
 * frames are written back to the model.
 */
#include "player/PlayerPillView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <utility>

#include "designkit/ZRColor.h"
#include "designkit/ZRLayout.h"
#include "designkit/ZRRetire.h"
#include "designkit/ZRSymbol.h"
#include "designkit/ZRTextStyle.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "player/PlayerPillControls.h"
#include "speech/SpeedFormat.h"

namespace zeto {

namespace {

QFont systemFont(qreal pixelSize, QFont::Weight weight) {
    QFont font = textstyle::font(ZRTextStyle::body, weight);
    // Qt rejects pixel sizes of 0 or less, so very small scales stop at 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return font;
}

// A symbol drawn in the secondary or tertiary text colour; takes no mouse events.
class Glyph : public QWidget {
public:
    Glyph(const QString& symbol, double opacity, QWidget* parent)
        : QWidget(parent), symbol_(symbol), opacity_(opacity) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Set from outside whenever the scale changes; the symbol is drawn centred, so the widget may
    // be larger than it.
    int pixelSize = 12;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor color = systemColor(SystemColor::label).current();
        color.setAlphaF(float(opacity_));
        const qreal side = zrsymbol::sideForFont(pixelSize);
        zrsymbol::paint(painter,
                        QRectF(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side),
                        symbol_, color);
    }

private:
    QString symbol_;
    double opacity_;
};

class Separator : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QColor color = systemColor(SystemColor::label).current();
        color.setAlphaF(0.14f);
        painter.fillRect(rect(), color);
    }
};

PlayerButton* iconButton(const QString& symbol, const QString& label, QWidget* parent) {
    auto* button = new PlayerButton(PlayerButtonStyle::Kind::icon, parent);
    // Kept on the button so that refresh can set the symbol again at each scale.
    button->setProperty("symbol", symbol);
    button->setToolTip(label);
    button->setAccessibleName(label);
    return button;
}

int whole(qreal v) {
    return int(std::lround(v));
}

}  // namespace

PlayerPillView::PlayerPillView(PlayerPillModel* model, QWidget* parent)
    : QWidget(parent), model_(model) {
    // The x positions in refresh run from the left, so the order of the controls stays the same in
    // a right-to-left interface. Only the voice name gets a direction of its own.
    setLayoutDirection(Qt::LeftToRight);
    setAccessibleName(localizedString(QStringLiteral("Player")));
    dragArea_ = new PlayerDragView(this);
    handle_ = new PlayerDragView(this);
    handle_->setToolTip(localizedString(QStringLiteral("Drag to move · pinch to resize")));
    // refresh finds this glyph as the handle's first child, so nothing may be added to the handle
    // before it.
    new Glyph(QStringLiteral("line.3.horizontal"), 0.3, handle_);
    restart_ = iconButton(QStringLiteral("arrow.counterclockwise"),
                          localizedString(QStringLiteral("Restart")), this);
    previous_ = iconButton(QStringLiteral("backward.fill"),
                           localizedString(QStringLiteral("Previous sentence")), this);
    playPause_ = new PlayerButton(PlayerButtonStyle::Kind::play, this);
    next_ = iconButton(QStringLiteral("forward.fill"),
                       localizedString(QStringLiteral("Next sentence")), this);
    separator_ = new Separator(this);
    separator_->setAttribute(Qt::WA_TransparentForMouseEvents);
    speed_ = new PlayerButton(PlayerButtonStyle::Kind::chip, this);
    speed_->setToolTip(localizedString(QStringLiteral("Reading speed")));
    speed_->setAccessibleName(localizedString(QStringLiteral("Reading speed")));
    more_ = iconButton(QStringLiteral("ellipsis"), localizedString(QStringLiteral("More options")),
                       this);
    close_ = iconButton(QStringLiteral("xmark"), localizedString(QStringLiteral("Stop and close")),
                        this);
    progress_ = new PlayerProgressLine(this);

    // Takes a pointer to the member, not a copy of the closure, so an action assigned to the model
    // after this view was built is still the one that runs. The closures are called unchecked: to
    // switch one off, assign an empty lambda, not an empty std::function.
    const auto forward = [this](std::function<void()> PlayerPillModel::*closure) {
        return [this, closure] { (model_->*closure)(); };
    };
    connect(restart_, &QAbstractButton::clicked, this, forward(&PlayerPillModel::onReplay));
    connect(previous_, &QAbstractButton::clicked, this, forward(&PlayerPillModel::onSkipBackward));
    connect(playPause_, &QAbstractButton::clicked, this, forward(&PlayerPillModel::onPlayPause));
    connect(next_, &QAbstractButton::clicked, this, forward(&PlayerPillModel::onSkipForward));
    connect(close_, &QAbstractButton::clicked, this, forward(&PlayerPillModel::onClose));
    connect(speed_, &QAbstractButton::clicked, this, [this] { model_->onChip(PlayerChip::speed); });
    connect(more_, &QAbstractButton::clicked, this, [this] { model_->onChip(PlayerChip::more); });
    dragArea_->onDragEnded = [this] { model_->onDragEnded(); };
    handle_->onDragEnded = [this] { model_->onDragEnded(); };
    connect(model, &PlayerPillModel::changed, this, &PlayerPillView::refresh);
    // Needs all the controls above to exist, and gives the view its first size.
    refresh();
}

// `points` is the cap on the voice name's width at scale 1; refresh multiplies it by the scale.
// The chip is laid out again but not rebuilt.
void PlayerPillView::setVoiceNameWidth(qreal points) {
    if (points == voiceNameWidth_)
        return;
    voiceNameWidth_ = points;
    refresh();
}

// Compares with the name and scale of the last build first, because refresh also runs for every
// progress step. Rebuilding each time would replace the chip under the pointer and lose its hover
// or a press in progress.
void PlayerPillView::rebuildVoiceChip() {
    const double s = model_->scale();
    if (builtVoiceName_ == model_->voiceName() && builtVoiceScale_ == s)
        return;
    builtVoiceName_ = model_->voiceName();
    builtVoiceScale_ = s;
    // voice_ is cleared in the same step as the old chip is handed over, and it stays null when
    // there is no name. voiceGlyphs_ is not cleared, so it may be read only while voice_ is set.
    retireWidget(std::exchange(voice_, nullptr));
    voiceName_ = nullptr;
    if (!model_->voiceName())
        return;
    const QString name = *model_->voiceName();
    voice_ = new PlayerButton(PlayerButtonStyle::Kind::chip, this);
    voice_->setToolTip(localizedString(QStringLiteral("Choose a voice")));
    voice_->setAccessibleName(localizedString(QStringLiteral("Reading voice")));
    voice_->setAccessibleDescription(localizedString(QStringLiteral("Choose a voice")));
    voice_->setProperty("accessibleValue", name);
    connect(voice_, &QAbstractButton::clicked, this, [this] { model_->onChip(PlayerChip::voice); });
    auto* wave = new Glyph(QStringLiteral("waveform"), 0.55, voice_);
    wave->pixelSize = whole(11 * s);
    auto* chevron = new Glyph(QStringLiteral("chevron.down"), 0.55, voice_);
    chevron->pixelSize = whole(8 * s);
    voiceGlyphs_[0] = wave;
    voiceGlyphs_[1] = chevron;
    voiceName_ = new WordBoundaryText(name, systemFont(12 * s, QFont::Medium), 1, true, voice_);
    voiceName_->setColorToken(ZRColor::ink);
    voiceName_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The direction follows the name's own script, not the interface language.
    voiceName_->setLayoutDirection(
        textdirection::detect(name) == TextDirection::rtl ? Qt::RightToLeft : Qt::LeftToRight);
    // A child added to a parent that is already visible stays hidden until it is shown.
    voice_->show();
}

// At scale 1, with the narrowest speed chip and no voice chip, the handle starts at 12, Restart at
// 32, play at 92, the speed chip at 177 and Close at 255. The pill is then 293 wide and 66 high.
void PlayerPillView::refresh() {
    const double s = model_->scale();
    const bool reading = model_->isReading();
    const bool seekable = reading && model_->canSeek();
    const bool preparing = reading && !model_->canSeek();

    // Takes the vertical centre, so controls of different heights line up. Rounding happens only
    // here while x stays fractional, so rounding errors do not add up along the row.
    const auto place = [](QWidget* w, qreal x, qreal centreY, qreal width, qreal height) {
        w->setGeometry(whole(x), whole(centreY - height / 2), whole(width), whole(height));
    };
    const qreal rowTop = 8 * s;
    const qreal rowHeight = 36 * s;
    const qreal centre = rowTop + rowHeight / 2;
    qreal x = 12 * s;

    place(handle_, x, centre, 16 * s, 36 * s);
    // An unchecked cast that relies on the glyph made in the constructor.
    auto* handleGlyph = static_cast<Glyph*>(handle_->children().first());
    handleGlyph->pixelSize = whole(12 * s);
    handleGlyph->setGeometry(handle_->rect());
    x += 16 * s + 4 * s;

    // Places a square button at x and moves x past it; the gap to the next control is added by the
    // caller.
    const auto icon = [&](PlayerButton* b, ZRTextStyle style, qreal side) {
        b->setSymbol(b->property("symbol").toString(), whole(textstyle::pixelSize(style) * s),
                     QFont::DemiBold);
        place(b, x, centre, side * s, side * s);
        x += side * s;
    };
    icon(restart_, ZRTextStyle::callout, 26);
    x += 2 * s;
    icon(previous_, ZRTextStyle::body, 30);
    x += 2 * s;
    const bool showsPause = reading && !model_->isPaused();
    // The play triangle is moved right by 1 point times the scale, while the pause bars stay
    // centred.
    playPause_->setSymbol(showsPause ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                          whole(15 * s), QFont::Bold, showsPause ? 0 : 1 * s);
    playPause_->setToolTip(model_->playLabel());
    playPause_->setAccessibleName(model_->playLabel());
    place(playPause_, x, centre, 36 * s, 36 * s);
    x += 36 * s + 2 * s;
    icon(next_, ZRTextStyle::body, 30);
    x += 4 * s;

    // The separator keeps its 1-point width at every scale.
    place(separator_, x + 4 * s, centre, 1, 20 * s);
    x += 4 * s + 1 + 4 * s + 4 * s;

    const QFont speedFont = systemFont(12 * s, QFont::DemiBold);
    const QString speedText = SpeedFormat::readout(model_->speed());
    speed_->setLabelText(speedText, speedFont, 10 * s);
    speed_->setLit(model_->isSpeedFlashing());
    speed_->setProperty("accessibleValue", SpeedFormat::label(model_->speed()));
    const QFontMetricsF speedMetrics(speedFont);
    // Measured with the same font the label is drawn in, plus 10 points on each side. At scale 1 a
    // text 20 wide gives 40 and is raised to 44; one 30 wide gives 50.
    const qreal speedWidth =
        std::max(44 * s, std::ceil(speedMetrics.horizontalAdvance(speedText)) + 20 * s);
    const qreal speedHeight = std::max(26 * s, std::ceil(speedMetrics.height()));
    place(speed_, x, centre, speedWidth, speedHeight);
    x += speedWidth + 4 * s;

    // Must come before voice_ is read below, since it may create, replace or remove the chip.
    rebuildVoiceChip();
    QHash<PlayerChip, QRectF> frames;
    frames.insert(PlayerChip::speed, QRectF(speed_->geometry()));
    if (voice_) {
        // Both glyphs get the box of the larger one, the waveform at 11 points; the smaller
        // chevron is centred in its box.
        const qreal glyphSide = zrsymbol::sideForFont(whole(11 * s));
        const qreal nameWidth =
            std::min<qreal>(voiceName_->sizeHint().width(), voiceNameWidth_ * s);
        // The height depends on the width, so the width is capped first.
        const qreal nameHeight = voiceName_->heightForWidth(whole(nameWidth));
        const qreal chipWidth = 10 * s + glyphSide + 4 * s + nameWidth + 4 * s + glyphSide + 10 * s;
        const qreal chipHeight = std::max(26 * s, nameHeight);
        place(voice_, x, centre, chipWidth, chipHeight);
        // From here positions are relative to the chip, whose children these are, not to the pill.
        qreal inner = 10 * s;
        const qreal mid = chipHeight / 2;
        place(voiceGlyphs_[0], inner, mid, glyphSide, glyphSide);
        inner += glyphSide + 4 * s;
        place(voiceName_, inner, mid, nameWidth, nameHeight);
        inner += nameWidth + 4 * s;
        place(voiceGlyphs_[1], inner, mid, glyphSide, glyphSide);
        x += chipWidth + 4 * s;
        frames.insert(PlayerChip::voice, QRectF(voice_->geometry()));
    }
    icon(more_, ZRTextStyle::callout, 26);
    frames.insert(PlayerChip::more, QRectF(more_->geometry()));
    x += 4 * s;
    icon(close_, ZRTextStyle::callout, 26);
    x += 12 * s;

    // Restart and the sentence buttons need a read that can seek. Play is disabled only while a
    // read is preparing, so it can still start one when nothing is being read.
    restart_->setEnabled(seekable);
    previous_->setEnabled(seekable);
    next_->setEnabled(seekable);
    playPause_->setEnabled(!preparing);

    // The line starts under the Restart button and runs to the right end of the controls.
    const qreal lineTop = rowTop + rowHeight + 8 * s;
    const qreal lineLeft = 12 * s + 20 * s;
    // x already includes the right margin of 12, which is taken off again. At scale 1 and a pill
    // width of 293 the line runs from 32 to 281, the right edge of Close.
    progress_->setGeometry(whole(lineLeft), whole(lineTop), whole(x - 12 * s - lineLeft),
                           whole(4 * s));
    progress_->setState(model_->progress(), preparing, 4 * s);

    natural_ = QSize(whole(x), whole(lineTop + 4 * s + 10 * s));
    dragArea_->setGeometry(QRect(QPoint(0, 0), natural_));
    // The drag area covers the whole pill, so it has to lie beneath the controls or it would take
    // their clicks. Presses in the gaps between them reach it.
    dragArea_->lower();
    setFixedSize(natural_);
    // A plain field that emits nothing. A setter that emitted changed() here would start refresh
    // again from inside itself. The voice entry is absent when there is no voice chip.
    model_->chipFrames = frames;
    updateGeometry();
    update();
}

bool PlayerPillView::event(QEvent* event) {
    // Events the pinch handler accepts stop here; the rest get the usual widget handling.
    if (pinch_.handle(event, [this](double m, bool ended) { model_->onMagnify(m, ended); }))
        return true;
    return QWidget::event(event);
}

}  // namespace zeto
