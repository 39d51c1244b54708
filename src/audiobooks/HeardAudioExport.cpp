/*
 * Runs one export at a time on a worker thread and reports its progress and outcome as signals on
 * the main thread. The worker touches no member: it works on its own copies, posts progress
 * through postToMain and returns its failure as a value, which the watcher's handler turns into a
 * signal.
 */
#include "audiobooks/HeardAudioExport.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QtConcurrent>
#include <cmath>
#include <exception>
#include <memory>

#include "audiobooks/SpokenAudioExport.h"
#include "foundation/PostToMain.h"

namespace zeto {

HeardAudioExport::HeardAudioExport(QObject* parent) : QObject(parent) {}

bool HeardAudioExport::start(QList<SpokenAudioLog::Piece> pieces, QList<TTSEngineKind> kinds,
                             QString destination) {
    if (running_)
        return false;
    running_ = true;
    // A fresh flag for each run, since the last one may be cancelled. The lambdas hold this run's
    // flag, which a later start does not replace.
    cancel_ = CancelFlag();
    const CancelFlag cancel = cancel_;
    QPointer<HeardAudioExport> self(this);
    // The percentage last reported; only the export's thread touches it.
    auto shown = std::make_shared<int>(-1);
    const AudioProgress progress = [self, shown, cancel](double fraction) {
        // Rounding a NaN or an infinity to an integer has no defined result.
        if (!std::isfinite(fraction))
            return;
        // 0.124 gives 12 and 0.126 gives 13; a repeated percentage is not posted again. The
        // initial -1 lets 0 through.
        const int percent = int(std::lround(fraction * 100));
        if (percent == *shown)
            return;
        *shown = percent;
        postToMain(self, [percent, cancel](HeardAudioExport& heard) {
            // Checked again on the main thread, as the export may have ended or been cancelled
            // while the call was queued.
            if (heard.running_ && !cancel.isCancelled())
                emit heard.progress(percent);
        });
    };
    auto* watcher = new QFutureWatcher<std::exception_ptr>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, kinds, destination, cancel] {
                watcher->deleteLater();
                // Cleared before the signals, so a slot connected to them can start the next
                // export at once.
                running_ = false;
                if (cancel.isCancelled())
                    return;
                if (const std::exception_ptr failure = watcher->result())
                    emit failed(audioErrorDescription(failure));
                else
                    emit finished(kinds, destination);
            });
    watcher->setFuture(QtConcurrent::run(
        [pieces = std::move(pieces), destination, progress, cancel]() -> std::exception_ptr {
            try {
                exportSpokenAudio(pieces, destination, progress, cancel);
                return nullptr;
            } catch (...) {
                // Carried as a value, the exception keeps its own type for audioErrorDescription;
                // QtConcurrent would wrap one not derived from QException.
                return std::current_exception();
            }
        }));
    return true;
}

// Only raises the flag. running_ stays true until the worker has returned, so start refuses until
// then.
void HeardAudioExport::cancel() {
    cancel_.cancel();
}

}  // namespace zeto
