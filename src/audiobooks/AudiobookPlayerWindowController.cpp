/*
 * Loads one audiobook, puts it in a window of its own and drives its playback. prepare() reads the
 * chapters and opens the audio on whichever thread calls it, then open() builds model, view and
 * window around the result. The view's actions come back through makeActions() into the playback
 * methods, which change the player and then bring the model up to date. While the book plays, a
 * repeating timer refreshes the model and now and then reports the position. A close event ends
 * the session once, with a last report and a deferred onClosed.
 */
#include "audiobooks/AudiobookPlayerWindowController.h"

#include "audiobooks/AudioFileError.h"
#include "audiobooks/AudiobookPlayerView.h"
#include "audiobooks/MP3StreamWriter.h"
#include "foundation/OnFinished.h"
#include "designkit/WindowHosting.h"
#include "platform/log/Log.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QtConcurrent>

#include <algorithm>
#include <cmath>

namespace zeto {

namespace {

// These two error classes carry their message as a QString in description(), so they are tried
// first; other exceptions fall back to what(), read as UTF-8.
QString errorText(const std::exception& error) {
    if (const auto* file = dynamic_cast<const AudioFileError*>(&error))
        return file->description();
    if (const auto* write = dynamic_cast<const MP3StreamWriter::WriteError*>(&error))
        return write->description();
    return QString::fromUtf8(error.what());
}

}  // namespace

const std::array<float, 7>& AudiobookPlayerWindowController::playerRateSteps() {
    static const std::array<float, 7> steps = {1.0f, 1.1f, 1.2f, 1.35f, 1.5f, 1.75f, 2.0f};
    return steps;
}

// The scan starts at 1.0 and moves on only for a strictly smaller distance. 1.3 is 0.1 away from
// 1.2 and 0.05 from 1.35, so it gives 1.35; rates below 1.0 give 1.0 and rates above 2.0 give 2.0.
// With NaN the comparisons are false and 1.0 stays.
float AudiobookPlayerWindowController::snappedRate(float rate) {
    float best = playerRateSteps()[0];
    for (size_t i = 1; i < playerRateSteps().size(); ++i) {
        const float step = playerRateSteps()[i];
        if (std::abs(step - rate) < std::abs(best - rate))
            best = step;
    }
    return best;
}

AudiobookPlayerWindowController::Prepared AudiobookPlayerWindowController::prepare(
    const QString& audioPath, AudioOutputKind output) {
    Prepared prepared;
    prepared.path = audioPath;
    prepared.chapters = readChapterSidecar(audioPath);
    const QByteArray name = QFileInfo(audioPath).fileName().toUtf8();
    // The repair comes before the player opens the file, because it may rewrite the header. A
    // failure is only logged, and opening is still tried with the file as it stands.
    try {
        if (MP3StreamWriter::repair(audioPath))
            qCInfo(log::app(), "Audiobook player: rewrote the header of \u201C%s\u201D",
                   name.constData());
    } catch (const std::exception& error) {
        qCCritical(log::app(), "Audiobook player: couldn't repair \u201C%s\u201D: %s",
                   name.constData(), qUtf8Printable(errorText(error)));
    }
    QString why;
    // Null when the file can't be opened. The caller still gets the chapters, and open() then
    // builds a window without a player.
    prepared.player = Mp3FilePlayer::open(audioPath, &why, output);
    if (!prepared.player)
        qCCritical(log::app(), "Audiobook player: couldn't open \u201C%s\u201D: %s",
                   name.constData(), qUtf8Printable(why));
    return prepared;
}

std::unique_ptr<AudiobookPlayerWindowController> AudiobookPlayerWindowController::open(
    const QString& title, const QImage& cover, const QString& audioPath, float rate,
    double startPosition, AudioOutputKind output) {
    return open(title, cover, prepare(audioPath, output), rate, startPosition);
}

void AudiobookPlayerWindowController::openInBackground(
    const QString& title, const QImage& cover, const QString& audioPath, float rate,
    double startPosition, QObject* context,
    std::function<void(std::unique_ptr<AudiobookPlayerWindowController>)> ready,
    AudioOutputKind output) {
    // Prepared holds a unique_ptr and can't be copied, so worker and callback share one instance:
    // the worker fills it and the callback empties it afterwards.
    auto prepared = std::make_shared<Prepared>();
    auto preparing = QtConcurrent::run([prepared, audioPath, output] {
        *prepared = prepare(audioPath, output);
    });
    onFinished(preparing, context, [prepared, title, cover, rate, startPosition,
                                    ready = std::move(ready)]() mutable {
        // Widgets may only be created on the main thread, so the worker does no more than
        // prepare() and the window is built here. The contents are moved out, so this can run just
        // once.
        ready(open(title, cover, std::move(*prepared), rate, startPosition));
    });
}

std::unique_ptr<AudiobookPlayerWindowController> AudiobookPlayerWindowController::open(
    const QString& title, const QImage& cover, Prepared prepared, float rate,
    double startPosition) {
    std::unique_ptr<AudiobookPlayerWindowController> controller(
        new AudiobookPlayerWindowController());
    AudiobookPlayerWindowController* self = controller.get();
    self->chapters_ = prepared.chapters;
    self->player_ = std::move(prepared.player);
    const float snapped = snappedRate(rate);
    if (self->player_) {
        self->player_->enableRate = true;
        self->player_->setRate(snapped);
        const double duration = self->player_->duration();
        // std::clamp would let NaN through, hence the separate test. A saved place past the end,
        // say 4000 s in a book of 3600 s, becomes 3600.
        const double start =
            std::isnan(startPosition) ? 0.0 : std::clamp(startPosition, 0.0, duration);
        self->player_->setCurrentTime(start);
        QPointer<AudiobookPlayerWindowController> weak(self);
        self->player_->onFinished = [weak] {
            if (weak)
                weak->playbackFinished();
        };
    }
    QList<double> starts;
    for (const AudiobookChapter& chapter : self->chapters_) starts.append(chapter.startSeconds);
    // Without a player the model gets zero for duration and position, and the window opens all the
    // same.
    self->model_ = new AudiobookPlayerModel(title, cover, starts,
                                            self->player_ ? self->player_->duration() : 0.0,
                                            self->player_ ? self->player_->currentTime() : 0.0,
                                            false, double(snapped), self->player_ != nullptr, self);
    self->view_ = new AudiobookPlayerView(self->model_, self->makeActions());
    self->window_ = makeWindow(
        title, self->view_,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint,
        ZRColor::canvas);
    self->window_->installEventFilter(self);
    self->updateTimer_.setInterval(250);
    connect(&self->updateTimer_, &QTimer::timeout, self, &AudiobookPlayerWindowController::tick);
    return controller;
}

// The window is a member and is destroyed after this body. With the filter still installed, its
// last events would reach a controller whose members are partly gone.
AudiobookPlayerWindowController::~AudiobookPlayerWindowController() {
    if (window_)
        window_->removeEventFilter(this);
}

std::unique_ptr<QWidget> AudiobookPlayerWindowController::makeWindow(
    const QString& title, QWidget* content, Qt::WindowFlags style,
    std::optional<ZRColor> background) {
    // CustomizeWindowHint turns off the default title bar hints, so the window asks only for the
    // buttons named in `style`.
    auto window = std::make_unique<QWidget>(nullptr, style | Qt::CustomizeWindowHint);
    window->setWindowTitle(title);
    // The returned unique_ptr owns the window; if Qt also deleted it on close, it would be freed
    // twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    if (background) {
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, zrcolor::color(*background));
        window->setPalette(palette);
        window->setAutoFillBackground(true);
    }
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout holds the window at its content's size hint, so it also grows or shrinks when the
    // content does.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(appLanguageEnvironment(content));
    // present() centres by the window's size before the first show, so the size has to be worked
    // out here.
    window->adjustSize();
    return window;
}

void AudiobookPlayerWindowController::present() {
    if (!window_)
        return;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        const QSize size = window_->frameGeometry().size();
        window_->move(visible.center().x() - size.width() / 2,
                      visible.center().y() - size.height() / 2);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

// The callbacks fill the struct by position. skip, seek and setRate have the same signature, so
// swapping them would still compile and connect the wrong control. Each holds a weak pointer and
// does nothing once the controller is gone.
AudiobookPlayerActions AudiobookPlayerWindowController::makeActions() {
    QPointer<AudiobookPlayerWindowController> weak(this);
    return {[weak] {
                if (weak)
                    weak->togglePlay();
            },
            [weak](double seconds) {
                if (weak)
                    weak->skip(seconds);
            },
            [weak](double seconds) {
                if (weak)
                    weak->seek(seconds);
            },
            [weak] {
                if (weak)
                    weak->previousChapter();
            },
            [weak] {
                if (weak)
                    weak->nextChapter();
            },
            [weak](double rate) {
                if (weak)
                    weak->setRate(rate);
            }};
}

void AudiobookPlayerWindowController::reportPosition() {
    if (player_ && onPositionChanged)
        onPositionChanged(player_->currentTime());
}

void AudiobookPlayerWindowController::syncModel() {
    if (player_)
        model_->setPlayback(player_->duration(), player_->currentTime(), player_->isPlaying());
}

void AudiobookPlayerWindowController::togglePlay() {
    if (!player_)
        return;
    if (player_->isPlaying()) {
        player_->pause();
        updateTimer_.stop();
        // The timer no longer runs, so the place reached since its last report is handed over now.
        reportPosition();
    } else if (player_->play()) {
        startTimer();
    }
    // Also runs when play() returned false, so the model follows the player's real state and not
    // the request.
    syncModel();
}

void AudiobookPlayerWindowController::seek(double seconds) {
    if (!player_)
        return;
    // Skips rely on this clamp: 15 s back from 10 s asks for -5 and lands on 0. NaN counts as 0.
    player_->setCurrentTime(
        std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, player_->duration()));
    syncModel();
    reportPosition();
}

void AudiobookPlayerWindowController::skip(double seconds) {
    if (player_)
        seek(player_->currentTime() + seconds);
}

namespace {

// Index of the last start at or before `time`, for starts in ascending order: with 0, 60 and 150,
// a time of 70 gives 1. An empty list, or a time before the first start, gives -1.
int chapterAt(const QList<double>& starts, double time) {
    for (qsizetype i = starts.size() - 1; i >= 0; --i)
        if (starts[i] <= time)
            return int(i);
    return -1;
}

}  // namespace

void AudiobookPlayerWindowController::previousChapter() {
    if (!player_ || chapters_.isEmpty())
        return;
    const double now = player_->currentTime();
    // The index is used on chapters_ too; open() fills the model's starts from that list in the
    // same order.
    const int found = chapterAt(model_->chapterStarts(), now);
    const int current = std::max(found, 0);
    const double start = chapters_[current].startSeconds;
    // More than two seconds into a chapter, go back to its start, otherwise to the one before.
    // With chapters at 0, 60 and 150, 63 s goes to 60 and 61 s goes to 0.
    if (now - start > 2.0)
        seek(start);
    else
        seek(current > 0 ? chapters_[current - 1].startSeconds : 0.0);
}

void AudiobookPlayerWindowController::nextChapter() {
    if (!player_)
        return;
    const int found = chapterAt(model_->chapterStarts(), player_->currentTime());
    // A time before the first start counts as being in the first chapter, so the next is index 1.
    // In the last chapter, or without chapters, the check below leaves the position alone.
    const int next = found < 0 ? 1 : found + 1;
    if (next >= chapters_.size())
        return;
    seek(chapters_[next].startSeconds);
}

// Limits the rate to the model's range but doesn't snap it to a player step, unlike open(). The
// model is updated even without a player.
void AudiobookPlayerWindowController::setRate(double rate) {
    const double clamped =
        std::clamp(rate, AudiobookPlayerModel::minimumRate, AudiobookPlayerModel::maximumRate);
    if (player_)
        player_->setRate(float(clamped));
    model_->setRate(clamped);
}

void AudiobookPlayerWindowController::startTimer() {
    updateTimer_.stop();
    ticksSinceSave_ = 0;
    updateTimer_.start();
}

void AudiobookPlayerWindowController::tick() {
    syncModel();
    // Twenty ticks of 250 ms make one report every five seconds of playback, while the model is
    // refreshed on each tick.
    if (++ticksSinceSave_ >= 20) {
        ticksSinceSave_ = 0;
        reportPosition();
    }
}

// Reaching the end doesn't pass through togglePlay(), so the timer is stopped and the final place
// reported here.
void AudiobookPlayerWindowController::playbackFinished() {
    updateTimer_.stop();
    if (player_) {
        syncModel();
        reportPosition();
    }
}

void AudiobookPlayerWindowController::stopAndReport() {
    if (closed_)
        return;
    // Set before anything else, so a second close event neither reports again nor queues another
    // onClosed.
    closed_ = true;
    if (player_) {
        // The position is read before stop(), so nothing stop() does to it can change the saved
        // place.
        reportPosition();
        player_->stop();
    }
    updateTimer_.stop();
    if (view_)
        view_->setShowsSpeed(false);
    // After the close event is done with the window: the owner may drop this controller.
    QTimer::singleShot(0, this, [this] {
        if (onClosed)
            onClosed();
    });
}

bool AudiobookPlayerWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close)
        stopAndReport();
    // The event is only watched: the base class returns false, and the window goes on to close
    // normally.
    return QObject::eventFilter(watched, event);
}

}  // namespace zeto
