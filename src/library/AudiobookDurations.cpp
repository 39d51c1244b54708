/*
 * Answers how long an audio file plays without blocking the caller, and writes lengths as short
 * text. A request is served from `known` while the stored modification date still matches the
 * file; otherwise it returns nothing and the loader runs on the global thread pool. `loading`
 * keeps a second load of the same path from starting meanwhile. The value is stored before the
 * callback runs, so a callback that asks again finds it.
 */
#include "library/AudiobookDurations.h"

#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>
#include <cmath>

#include "foundation/OnFinished.h"
#include "platform/mp3/Mp3FileDuration.h"

namespace zeto {

std::optional<QDateTime> fileModificationDate(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime modified = info.fileTime(QFileDevice::FileModificationTime);
    if (!modified.isValid())
        return std::nullopt;
    return modified;
}

AudiobookDurations& AudiobookDurations::shared() {
    static AudiobookDurations* instance = new AudiobookDurations(mp3FileDuration);
    return *instance;
}

AudiobookDurations::AudiobookDurations(Loader loader, QObject* parent)
    : QObject(parent), loader_(std::move(loader)) {}

std::optional<double> AudiobookDurations::duration(const QUrl& file,
                                                   std::function<void()> onLoaded) {
    const QString path = file.toLocalFile();
    const std::optional<QDateTime> modified = fileModificationDate(path);
    const auto found = known.constFind(path);
    // Entries are stored only with a date, so a file that has since gone, whose date is empty,
    // does not match and yields nothing.
    if (found != known.constEnd() && found->modified == modified)
        return found->seconds;
    if (!modified || loading.contains(path))
        return std::nullopt;
    loading.insert(path);
    QPointer<AudiobookDurations> self(this);
    Loader loader = loader_;
    auto future =
        QtConcurrent::run(QThreadPool::globalInstance(), [loader, path] { return loader(path); });
    onFinished(future, this, [self, path, modified, onLoaded](std::optional<double> seconds) {
        if (!self)
            return;
        self->loading.remove(path);
        // An unusable length is not stored, so the next request loads again.
        if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
            return;
        // The date was taken before the load: a file replaced meanwhile no longer matches and is
        // loaded anew.
        self->known.insert(path, Known{modified, *seconds});
        if (onLoaded)
            onLoaded();
    });
    return std::nullopt;
}

QString formatAudiobookDuration(double seconds, AppLanguage language) {
    if (!std::isfinite(seconds))
        return {};
    const bool hours = seconds >= 3600;
    // At least one second is shown: 0.2 rounds to 0 and becomes 1. The whole seconds are then
    // split, so 3725 gives "1h 2m" and 120 gives just "2m".
    const qint64 whole = std::max<qint64>(1, qint64(std::llround(seconds)));
    const bool hebrew = language == AppLanguage::hebrew;
    struct Unit {
        qint64 value;
        const char16_t* english;
        const char16_t* hebrew;
    };
    const Unit major = hours ? Unit{whole / 3600, u"h", u" שע׳"} : Unit{whole / 60, u"m", u" דק׳"};
    const Unit minor =
        hours ? Unit{(whole % 3600) / 60, u"m", u" דק׳"} : Unit{whole % 60, u"s", u" שנ׳"};
    QStringList parts;
    for (const Unit& unit : {major, minor}) {
        if (unit.value == 0)
            continue;
        parts << QString::number(unit.value) +
                     QString::fromUtf16(hebrew ? unit.hebrew : unit.english);
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace zeto
