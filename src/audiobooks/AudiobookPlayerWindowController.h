#pragma once
#include "audiobooks/AudiobookChapter.h"
#include "audiobooks/AudiobookPlayerModel.h"
#include "designkit/ZRColor.h"
#include "platform/audio/AudioOutput.h"
#include "platform/mp3/Mp3FilePlayer.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zeto {

class AudiobookPlayerView;

// Plays one converted audiobook in a window of its own and reports the listening position to
// its owner. Main thread; several may be open at once.
class AudiobookPlayerWindowController : public QObject {
    Q_OBJECT
public:
    // What opening a book does before any window exists: the header repair, the chapter file and
    // the audio player. Any thread; it blocks while it reads the file.
    struct Prepared {
        QString path;
        QList<AudiobookChapter> chapters;
        std::unique_ptr<Mp3FilePlayer> player;
    };
    static Prepared prepare(const QString& audioPath,
                            AudioOutputKind output = AudioOutputKind::automatic);

    // Loads the book, its model, view and window; the window is not shown yet.
    static std::unique_ptr<AudiobookPlayerWindowController> open(const QString& title,
                                                                 const QImage& cover,
                                                                 Prepared prepared, float rate,
                                                                 double startPosition);
    static std::unique_ptr<AudiobookPlayerWindowController> open(
        const QString& title, const QImage& cover, const QString& audioPath, float rate,
        double startPosition, AudioOutputKind output = AudioOutputKind::automatic);
    // The same with the repair and the file's frame index read off the main thread; `ready`
    // runs on the main thread while `context` lives.
    static void openInBackground(
        const QString& title, const QImage& cover, const QString& audioPath, float rate,
        double startPosition, QObject* context,
        std::function<void(std::unique_ptr<AudiobookPlayerWindowController>)> ready,
        AudioOutputKind output = AudioOutputKind::automatic);

    ~AudiobookPlayerWindowController() override;

    // Centres the window on the primary screen, shows it and brings it forward.
    void present();

    std::function<void()> onClosed;
    std::function<void(double seconds)> onPositionChanged;

    Mp3FilePlayer* player() const { return player_.get(); }
    const QList<AudiobookChapter>& chapters() const { return chapters_; }
    AudiobookPlayerModel* model() const { return model_; }
    AudiobookPlayerView* view() const { return view_; }
    QWidget* window() const { return window_.get(); }
    bool isTimerRunning() const { return updateTimer_.isActive(); }

    // The operations behind the view's actions.
    void togglePlay();
    void skip(double seconds);
    void seek(double seconds);
    void previousChapter();
    void nextChapter();
    void setRate(double rate);

    static const std::array<float, 7>& playerRateSteps();
    // The nearest player step; a tie keeps the lower one.
    static float snappedRate(float rate);

    // A titled window around the content, painted with the token, in the interface language's
    // direction, not resizable and kept when closed.
    static std::unique_ptr<QWidget> makeWindow(const QString& title, QWidget* content,
                                               Qt::WindowFlags style,
                                               std::optional<ZRColor> background);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AudiobookPlayerWindowController() = default;
    AudiobookPlayerActions makeActions();
    void startTimer();
    void tick();
    void syncModel();
    void reportPosition();
    void playbackFinished();
    void stopAndReport();

    std::unique_ptr<Mp3FilePlayer> player_;
    QList<AudiobookChapter> chapters_;
    AudiobookPlayerModel* model_ = nullptr;
    QTimer updateTimer_;
    int ticksSinceSave_ = 0;
    bool closed_ = false;
    std::unique_ptr<QWidget> window_;
    AudiobookPlayerView* view_ = nullptr;
};

}  // namespace zeto
