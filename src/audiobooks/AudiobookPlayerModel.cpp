/*
 * Keeps the state of an open audiobook and turns times into text for its views. Each setter
 * compares first and emits `changed` only for a real difference, so views can redraw on every
 * signal. Chapter and time-left values are computed from that state on each call and never stored.
 */
#include "audiobooks/AudiobookPlayerModel.h"

#include "app/foundation/Format.h"
#include "app/foundation/Localization.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zeto {

const QList<double>& AudiobookPlayerModel::ratePresets() {
    static const QList<double> presets = {1.0, 1.2, 1.35, 1.5, 1.75, 2.0};
    return presets;
}

AudiobookPlayerModel::AudiobookPlayerModel(QString title, QImage cover, QList<double> chapterStarts,
                                           double duration, double currentTime, bool isPlaying,
                                           double rate, bool isAvailable, QObject* parent)
    : QObject(parent),
      title_(std::move(title)),
      cover_(std::move(cover)),
      chapterStarts_(std::move(chapterStarts)),
      duration_(duration),
      currentTime_(currentTime),
      isPlaying_(isPlaying),
      rate_(rate),
      isAvailable_(isAvailable) {}

void AudiobookPlayerModel::setPlayback(double duration, double currentTime, bool isPlaying) {
    // The three values are compared and stored together, so one update gives at most one signal.
    if (duration == duration_ && currentTime == currentTime_ && isPlaying == isPlaying_)
        return;
    duration_ = duration;
    currentTime_ = currentTime;
    isPlaying_ = isPlaying;
    emit changed();
}

void AudiobookPlayerModel::setRate(double rate) {
    if (rate == rate_)
        return;
    rate_ = rate;
    emit changed();
}

void AudiobookPlayerModel::setShowsChapters(bool shows) {
    if (shows == showsChapters_)
        return;
    showsChapters_ = shows;
    emit changed();
}

int AudiobookPlayerModel::currentChapterIndex() const {
    // Searching from the end relies on ascending starts. With starts 0, 60 and 200 and position
    // 130, 200 is too late and 60 matches, giving index 1.
    for (qsizetype i = chapterStarts_.size() - 1; i >= 0; --i)
        if (chapterStarts_[i] <= currentTime_)
            return int(i);
    return 0;
}

double AudiobookPlayerModel::timeLeftAtRate() const {
    // The floor keeps a rate of 0 from dividing by zero. 600 seconds left at 1.5 give 400.
    return std::max(0.0, duration_ - currentTime_) / std::max(rate_, minimumRate);
}

AudiobookPlayerActions AudiobookPlayerActions::none() {
    // The order must match the fields of the struct, as three of them share one type.
    return {[] {}, [](double) {}, [](double) {}, [] {}, [] {}, [](double) {}};
}

QString playbackTimeText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        return QStringLiteral("00:00");
    // Far beyond any audiobook; kept from overflowing.
    const auto s = qint64(std::round(std::min(seconds, 9.0e15)));
    // Split after rounding, so 59.6 becomes 60 and reads "01:00", never "00:60".
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    const qint64 rest = s % 60;
    if (s < 3600)
        return QStringLiteral("%1:%2")
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(rest, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2:%3")
        .arg(hours)
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest, 2, 10, QLatin1Char('0'));
}

namespace {

// "1 hour", "2 hours", "%d hours": Hebrew has its own words for one and two.
QString unitText(qint64 count, const char* one, const char* two, const char* many) {
    // One and two are whole phrases without a number put in, so a translation can use its own
    // word.
    if (count == 1)
        return localizedString(QString::fromUtf8(one));
    if (count == 2)
        return localizedString(QString::fromUtf8(two));
    return formatted(localizedString(QString::fromUtf8(many)), {count});
}

}  // namespace

QString spokenPlaybackTime(double seconds) {
    qint64 s = std::isfinite(seconds) ? qint64(std::round(std::min(seconds, 9.0e15))) : 0;
    if (s < 0)
        s = 0;
    const qint64 hours = s / 3600;
    const qint64 minutes = (s % 3600) / 60;
    const qint64 rest = s % 60;
    QStringList parts;
    if (hours > 0)
        parts << unitText(hours, "1 hour", "2 hours", "%d hours");
    if (minutes > 0)
        parts << unitText(minutes, "1 minute", "2 minutes", "%d minutes");
    // Seconds are kept when nothing else is said: 0 gives "0 seconds", 3600 just "1 hour", and
    // 3725 "1 hour, 2 minutes, 5 seconds" in English.
    if (rest > 0 || parts.isEmpty())
        parts << unitText(rest, "1 second", "2 seconds", "%d seconds");
    return parts.join(QStringLiteral(", "));
}

}  // namespace zeto
