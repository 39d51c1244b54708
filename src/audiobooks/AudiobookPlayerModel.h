#pragma once
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace zeto {

// The observable state of one open audiobook. Main thread; `changed` follows every write.
class AudiobookPlayerModel : public QObject {
    Q_OBJECT
public:
    static constexpr double skipStep = 15;
    static constexpr double minimumRate = 0.5;
    static constexpr double maximumRate = 2.0;
    static constexpr double rateStep = 0.05;
    static const QList<double>& ratePresets();

    AudiobookPlayerModel(QString title, QImage cover, QList<double> chapterStarts, double duration,
                         double currentTime, bool isPlaying, double rate, bool isAvailable,
                         QObject* parent = nullptr);

    const QString& title() const { return title_; }
    const QImage& cover() const { return cover_; }
    const QList<double>& chapterStarts() const { return chapterStarts_; }
    double duration() const { return duration_; }
    double currentTime() const { return currentTime_; }
    bool isPlaying() const { return isPlaying_; }
    double rate() const { return rate_; }
    bool isAvailable() const { return isAvailable_; }
    bool showsChapters() const { return showsChapters_; }

    // Written together, in this order, from the audio player.
    void setPlayback(double duration, double currentTime, bool isPlaying);
    void setRate(double rate);
    void setShowsChapters(bool shows);

    // The last chapter whose start is at or before the position; 0 before the first.
    int currentChapterIndex() const;
    bool hasChapters() const { return chapterStarts_.size() >= 2; }
    // The time left at the current speed.
    double timeLeftAtRate() const;

signals:
    void changed();

private:
    QString title_;
    QImage cover_;
    QList<double> chapterStarts_;
    double duration_;
    double currentTime_;
    bool isPlaying_;
    double rate_;
    bool isAvailable_;
    bool showsChapters_ = false;
};

// The six requests the player's views make of playback. Main thread.
struct AudiobookPlayerActions {
    std::function<void()> togglePlay;
    std::function<void(double seconds)> skip;
    std::function<void(double seconds)> seek;
    std::function<void()> previousChapter;
    std::function<void()> nextChapter;
    std::function<void(double rate)> setRate;

    // Actions that do nothing, for samples.
    static AudiobookPlayerActions none();
};

// The clock text: "07:05" under an hour, "1:02:05" from an hour on; "00:00" for what is not a
// finite, non-negative time. ASCII digits in every language.
QString playbackTimeText(double seconds);
// The time in words in the interface language, zero units left out.
QString spokenPlaybackTime(double seconds);

}  // namespace zeto
