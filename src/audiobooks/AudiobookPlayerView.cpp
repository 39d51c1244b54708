/*
 * Builds the audiobook player from top to bottom once, then keeps it in step with the model.
 * Clicks on playback controls go out through the actions and are not written to the model here;
 * the chapter list switch is the one thing this view writes itself. Each `changed` signal leads to
 * a refresh that reads the whole model again. The speed panel is a separate popup, created when
 * opened and deleted when closed.
 */
#include "audiobooks/AudiobookPlayerView.h"

#include "audiobooks/AudiobookButtons.h"
#include "audiobooks/AudiobookChapterList.h"
#include "audiobooks/AudiobookScrubber.h"
#include "designkit/WindowHosting.h"
#include "designkit/ZRAppearance.h"
#include "designkit/ZRChip.h"
#include "designkit/ZRColor.h"
#include "designkit/ZRMotion.h"
#include "designkit/ZRSpeedControl.h"
#include "designkit/ZRStatus.h"
#include "designkit/ZRText.h"
#include "designkit/ZRWrappedTitle.h"
#include "foundation/Format.h"
#include "foundation/Localization.h"
#include "foundation/TextDirection.h"
#include "speech/SpeedFormat.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zeto {

namespace {

constexpr int viewWidth = 380;
constexpr int coverHeight = 300;

// These marks isolate a run as left-to-right, so that signs beside digits keep their side in
// right-to-left text.
const QString isolate = QStringLiteral("\u2066");
const QString popIsolate = QStringLiteral("\u2069");

// The cover at 12:17, rounded, outlined and shadowed; not read by assistive technologies.
class AudiobookCover : public QWidget {
public:
    AudiobookCover(QImage image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setFixedHeight(coverHeight);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const double h = coverHeight;
        // 300 high gives a width of about 212, centred in the widget.
        const double w = h * 12.0 / 17.0;
        const QRectF box((width() - w) / 2, 0, w, h);
        // The shadow: black at 22 %, 18 pt blur, 8 pt down, drawn as soft rings.
        for (int i = 18; i > 0; i -= 2) {
            QPainterPath shadow;
            shadow.addRoundedRect(
                box.translated(0, 8).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0), 11 + i / 2.0,
                11 + i / 2.0);
            // Nine rings, reaching from 9 down to 1 beyond the box, lie on top of each other. Each
            // has alpha int(6.23) = 6 of 255, so together they darken to about 19 % where all
            // overlap and fade outwards.
            painter.fillPath(shadow, QColor(0, 0, 0, int(255 * 0.22 / 9)));
        }
        QPainterPath clip;
        clip.addRoundedRect(box, 11, 11);
        painter.save();
        painter.setClipPath(clip);
        painter.fillRect(box, zrcolor::color(ZRColor::surface));
        if (!image_.isNull()) {
            // The whole image is kept and nothing is cropped. A square one becomes about 212 by
            // 212, and the surface colour filled in before shows in a strip of about 44 above and
            // below.
            const QSizeF fitted = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), fitted);
            target.moveCenter(box.center());
            painter.drawImage(target, image_);
        }
        // Ends the clip, which would otherwise also cut into the outline drawn next.
        painter.restore();
        QPainterPath edge;
        // Moved in by half the pen's width, so the one-unit line lies wholly inside the box; the
        // radius shrinks by the same half.
        edge.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 10.5, 10.5);
        painter.setPen(QPen(zrcolor::color(ZRColor::ink, 0.14), 1));
        painter.drawPath(edge);
    }

private:
    QImage image_;
};

// Fades a widget in through a temporary opacity effect. The effect is taken off at the end,
// because a widget that has one is drawn through an extra off-screen step each time.
void fadeIn(QWidget* widget) {
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    const ZRMotion::Timing timing =
        ZRMotion::declarative(ZRMotion::Curve::standard, ZRAppearance::shared().reduceMotion());
    auto* animation = new QPropertyAnimation(effect, "opacity", widget);
    animation->setDuration(timing.durationMs);
    animation->setEasingCurve(timing.easing);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [widget] { widget->setGraphicsEffect(nullptr); });
    // The animation deletes itself when it stops, so repeated fades leave none behind on the
    // widget.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

ZRText* clockText(QWidget* parent) {
    auto* text = new ZRText(QString(), ZRTextStyle::mono, ZRColor::inkSecondary, parent);
    text->setAccessibleName(QString());
    return text;
}

}  // namespace

QString AudiobookPlayerView::speedText(double rate) {
    return isolate + SpeedFormat::multiplierText(rate) + QStringLiteral("\u00D7") + popIsolate;
}

QString AudiobookPlayerView::speedLabel(double rate) {
    if (rate == 1.0)
        return localizedString(QStringLiteral("Playback speed, normal"));
    return formatted(localizedString(QStringLiteral("Playback speed, %@ times")),
                     {SpeedFormat::multiplierText(rate)});
}

// Availability and the presence of chapters decide here which widgets exist and which rows are
// enabled. A refresh adds or removes none, so both must be settled in the model before the view is
// built.
AudiobookPlayerView::AudiobookPlayerView(AudiobookPlayerModel* model,
                                         AudiobookPlayerActions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    setFixedWidth(viewWidth);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, zrcolor::color(ZRColor::canvas));
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    // 1. Cover or chapter list.
    auto* coverHolder = new QWidget(this);
    // Cover and list share one holder of fixed height, so switching between them does not move the
    // rows below.
    coverHolder->setFixedHeight(coverHeight);
    coverStack_ = new QStackedLayout(coverHolder);
    cover_ = new AudiobookCover(model->cover(), coverHolder);
    coverStack_->addWidget(cover_);
    // The list, the chapter line and the chapters button exist only for two chapters or more;
    // later code tests their pointers before use.
    if (model->hasChapters()) {
        chapterList_ = new AudiobookChapterList(model, actions_, coverHolder);
        coverStack_->addWidget(chapterList_);
    }
    layout->addWidget(coverHolder);

    // 2. Title and chapter line.
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(4);
    auto* title =
        new ZRWrappedTitle(model->title(), ZRTextStyle::title, 2, Qt::AlignHCenter, false, this);
    title->setColor(ZRColor::ink);
    title->setAccessibleDescription(QStringLiteral("heading"));
    titleBlock->addWidget(title);
    if (model->hasChapters()) {
        // Empty for now, like the clock texts: the refresh at the end of the constructor fills
        // them.
        chapterLine_ = new ZRText(QString(), ZRTextStyle::callout, ZRColor::inkSecondary, this);
        chapterLine_->setAlignment(Qt::AlignHCenter);
        titleBlock->addWidget(chapterLine_);
    }
    layout->addLayout(titleBlock);

    // 3. The error line.
    if (!model->isAvailable()) {
        error_ = new ZRStatusLine(ZRStatusKind::error,
                                  localizedString(QStringLiteral("Couldn't open this audiobook.")),
                                  true, this);
        layout->addWidget(error_);
    }

    // 4. Position: scrubber and clock texts, left to right in every language.
    auto* position = new QWidget(this);
    auto* positionLayout = new QVBoxLayout(position);
    positionLayout->setContentsMargins(0, 0, 0, 0);
    positionLayout->setSpacing(8);
    scrubber_ = new AudiobookScrubber(model, actions_, position);
    positionLayout->addWidget(scrubber_);
    auto* timeRow = new QWidget(position);
    timeRow->setLayoutDirection(Qt::LeftToRight);
    auto* timeLayout = new QHBoxLayout(timeRow);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    elapsed_ = clockText(timeRow);
    remaining_ = clockText(timeRow);
    timeLayout->addWidget(elapsed_);
    timeLayout->addStretch(1);
    timeLayout->addWidget(remaining_);
    positionLayout->addWidget(timeRow);
    // Disabling the container also disables the scrubber inside it.
    position->setEnabled(model->isAvailable());
    layout->addWidget(position);

    // 5. Transport row, left to right in every language.
    auto* transport = new QWidget(this);
    transport->setLayoutDirection(Qt::LeftToRight);
    auto* transportLayout = new QHBoxLayout(transport);
    transportLayout->setContentsMargins(0, 0, 0, 0);
    transportLayout->setSpacing(16);
    using Size = AudiobookTransportButton::Size;
    previous_ =
        new AudiobookTransportButton(QStringLiteral("backward.end.fill"), Size::small, transport);
    // The 15 in this symbol and in the forward one is fixed, while the labels and the skip itself
    // follow skipStep. Change them together.
    back_ = new AudiobookTransportButton(QStringLiteral("gobackward.15"), Size::medium, transport);
    play_ = new AudiobookPlayButton(transport);
    forward_ =
        new AudiobookTransportButton(QStringLiteral("goforward.15"), Size::medium, transport);
    next_ =
        new AudiobookTransportButton(QStringLiteral("forward.end.fill"), Size::small, transport);
    const int step = int(AudiobookPlayerModel::skipStep);
    const auto label = [](QWidget* button, const QString& text) {
        button->setToolTip(text);
        button->setAccessibleName(text);
    };
    label(previous_, localizedString(QStringLiteral("Previous chapter")));
    label(back_, formatted(localizedString(QStringLiteral("Back %d seconds")), {step}));
    label(forward_, formatted(localizedString(QStringLiteral("Forward %d seconds")), {step}));
    label(next_, localizedString(QStringLiteral("Next chapter")));
    // Qt ignores the shortcut of a disabled button, so the enabled states below govern the keys as
    // well as the clicks. On macOS, Qt's CTRL is the Command key.
    previous_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Left));
    back_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
    play_->setShortcut(QKeySequence(Qt::Key_Space));
    forward_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
    next_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Right));
    connect(previous_, &QAbstractButton::clicked, this, [this] { actions_.previousChapter(); });
    connect(back_, &QAbstractButton::clicked, this,
            [this] { actions_.skip(-AudiobookPlayerModel::skipStep); });
    connect(play_, &QAbstractButton::clicked, this, [this] { actions_.togglePlay(); });
    connect(forward_, &QAbstractButton::clicked, this,
            [this] { actions_.skip(AudiobookPlayerModel::skipStep); });
    connect(next_, &QAbstractButton::clicked, this, [this] { actions_.nextChapter(); });
    transportLayout->addStretch(1);
    for (QWidget* button : {static_cast<QWidget*>(previous_), static_cast<QWidget*>(back_),
                            static_cast<QWidget*>(play_), static_cast<QWidget*>(forward_),
                            static_cast<QWidget*>(next_)})
        transportLayout->addWidget(button, 0, Qt::AlignVCenter);
    transportLayout->addStretch(1);
    transport->setEnabled(model->isAvailable());
    if (!model->hasChapters()) {
        // Invisible but keeping their places, so the other three stay centred.
        for (AudiobookTransportButton* button : {previous_, next_}) {
            auto* hidden = new QGraphicsOpacityEffect(button);
            hidden->setOpacity(0);
            button->setGraphicsEffect(hidden);
            // Opacity alone would leave the button open to clicks and to its shortcut, so it is
            // also disabled and taken out of the focus order.
            button->setEnabled(false);
            button->setAccessibleName(QString());
            button->setFocusPolicy(Qt::NoFocus);
        }
    }
    layout->addWidget(transport);

    // 6. Speed row, in the interface's direction.
    auto* speedRow = new QHBoxLayout;
    speedRow->setSpacing(8);
    speed_ = new ZRChip(speedText(model->rate()), false, this);
    speed_->setSymbol(QStringLiteral("gauge.with.dots.needle.67percent"));
    speed_->setEnabled(model->isAvailable());
    connect(speed_, &QAbstractButton::clicked, this, [this] { setShowsSpeed(!showsSpeed_); });
    speedRow->addWidget(speed_);
    speedRow->addStretch(1);
    if (model->hasChapters()) {
        chapters_ =
            new ZRChip(withDirectionMark(localizedString(QStringLiteral("Chapters"))), false, this);
        chapters_->setSymbol(QStringLiteral("list.bullet"));
        connect(chapters_, &QAbstractButton::clicked, this, &AudiobookPlayerView::toggleChapters);
        speedRow->addWidget(chapters_);
    }
    layout->addLayout(speedRow);

    connect(model, &AudiobookPlayerModel::changed, this, &AudiobookPlayerView::refresh);
    // Must come last: it writes to the widgets created above.
    refresh();
}

// Asks the stack what is in front and not the model, so without a list this is false even if the
// model wants chapters shown.
bool AudiobookPlayerView::showsChapterList() const {
    return chapterList_ && coverStack_->currentWidget() == chapterList_;
}

// Only the model is written. Its signal comes back through refresh, which switches the stack and
// updates the button.
void AudiobookPlayerView::toggleChapters() {
    if (model_)
        model_->setShowsChapters(!model_->showsChapters());
}

bool AudiobookPlayerView::showsSpeed() const {
    return showsSpeed_;
}

// Opens or closes the speed panel and keeps the button's state equal to it. A repeated request
// returns at once, which makes a queued close harmless if the panel has already been closed.
void AudiobookPlayerView::setShowsSpeed(bool shows) {
    if (shows == showsSpeed_ || !model_)
        return;
    showsSpeed_ = shows;
    speed_->setSelected(shows);
    // Comes before setChecked, since Qt ignores a check on a button that is not checkable.
    speed_->setCheckable(shows);
    speed_->setChecked(shows);
    if (!shows) {
        if (speedPanel_) {
            // Removed before hiding, so that this hide does not queue another close.
            speedPanel_->removeEventFilter(this);
            speedPanel_->hide();
            // Deleted later and not at once, so that an event the panel is still handling can end
            // first.
            speedPanel_->deleteLater();
            speedPanel_ = nullptr;
        }
        return;
    }
    // A panel over the speed button that closes on a click outside it.
    speedPanel_ = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    appLanguageEnvironment(speedPanel_);
    speedPanel_->setAutoFillBackground(true);
    QPalette palette = speedPanel_->palette();
    palette.setColor(QPalette::Window, zrcolor::color(ZRColor::surface));
    speedPanel_->setPalette(palette);
    auto* panelLayout = new QVBoxLayout(speedPanel_);
    panelLayout->setContentsMargins(24, 24, 24, 24);
    // The guarded copy turns null if the model is deleted while the panel is open; the speed then
    // reads as 1.0.
    QPointer<AudiobookPlayerModel> model = model_;
    // The control reads the rate from the model but sends a new one through the actions, so it
    // shows what the model has taken on.
    auto* control =
        new ZRSpeedControl(ZRBinding<double>{[model] { return model ? model->rate() : 1.0; },
                                             [this](double rate) { actions_.setRate(rate); }},
                           {AudiobookPlayerModel::minimumRate, AudiobookPlayerModel::maximumRate},
                           AudiobookPlayerModel::rateStep, AudiobookPlayerModel::ratePresets(),
                           model_->timeLeftAtRate(), speedPanel_);
    panelLayout->addWidget(control);
    // The time left follows the speed and the position while the panel is open.
    connect(model_, &AudiobookPlayerModel::changed, control, [model, control] {
        if (model)
            control->setTimeRemaining(model->timeLeftAtRate());
        control->refresh();
    });
    speedPanel_->installEventFilter(this);
    // The size must be settled first, because the position below is worked out from it.
    speedPanel_->adjustSize();
    const QPoint anchor = speed_->mapToGlobal(QPoint(speed_->width() / 2, 0));
    // Centred over the button with a gap of 8. With the button's middle at x 200, its top at y 600
    // and a panel of 300 by 180, the corner lands at 50, 412.
    speedPanel_->move(anchor.x() - speedPanel_->width() / 2,
                      anchor.y() - speedPanel_->height() - 8);
    speedPanel_->show();
}

// Catches the hide that Qt causes when a click outside dismisses the popup. The close is queued so
// that the panel is not taken down while its own event is being delivered, and the event goes on
// to the base class unswallowed.
bool AudiobookPlayerView::eventFilter(QObject* watched, QEvent* event) {
    // A click outside closes the panel; the button follows.
    if (watched == speedPanel_ && event->type() == QEvent::Hide && showsSpeed_)
        QMetaObject::invokeMethod(
            this, [this] { setShowsSpeed(false); }, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// Brings every changing part in line with the model. It runs on each signal, position updates
// included, so it must be harmless to repeat.
void AudiobookPlayerView::refresh() {
    if (!model_)
        return;
    const AudiobookPlayerModel& m = *model_;
    const int chapterCount = int(m.chapterStarts().size());
    // Counted from zero, hence the + 1 in the text: index 2 of 9 reads as chapter 3 of 9.
    const int current = m.currentChapterIndex();
    if (chapterLine_)
        chapterLine_->setText(withDirectionMark(formatted(
            localizedString(QStringLiteral("Chapter %d of %d")), {current + 1, chapterCount})));
    elapsed_->setText(playbackTimeText(m.currentTime()));
    // The audio still to come, not divided by the speed as in the speed panel: 3600 long at 600
    // shows "−50:00" at any rate. A position past the end shows zero.
    remaining_->setText(isolate + QStringLiteral("\u2212") +
                        playbackTimeText(std::max(0.0, m.duration() - m.currentTime())) +
                        popIsolate);
    const bool playing = m.isPlaying();
    play_->setSymbol(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    const QString playLabel = localizedString(playing ? QStringLiteral("Pause audiobook")
                                                      : QStringLiteral("Play audiobook"));
    play_->setToolTip(playLabel);
    play_->setAccessibleName(playLabel);
    // Off at the last chapter. Without chapters the button is left alone, so the disabling done in
    // the constructor holds.
    if (m.hasChapters())
        next_->setEnabled(m.isAvailable() && current + 1 < chapterCount);
    speed_->setText(speedText(m.rate()));
    speed_->setAccessibleName(speedLabel(m.rate()));
    // The text may now be wider or narrower, so the layout is told to ask for the size again.
    speed_->updateGeometry();
    if (chapters_) {
        chapters_->setSelected(m.showsChapters());
        chapters_->setCheckable(m.showsChapters());
        chapters_->setChecked(m.showsChapters());
    }
    QWidget* wanted =
        m.showsChapters() && chapterList_ ? static_cast<QWidget*>(chapterList_) : cover_;
    // The test keeps the fade to real switches; without it, each position update would start it
    // again. The cover was added first and is in front at the start, so a model that shows it
    // opens without a fade.
    if (coverStack_->currentWidget() != wanted) {
        coverStack_->setCurrentWidget(wanted);
        fadeIn(wanted);
    }
}

}  // namespace zeto
