#pragma once
#include <QList>
#include <QObject>
#include <QString>

#include "foundation/TTSEngineKind.h"
#include "platform/http/CancelFlag.h"
#include "speech/SpokenAudioLog.h"

namespace zeto {

// What a read made audible, saved as one MP3 file ("Save Reading as Audio"), one export at a
// time. The file is written off the main thread by exportSpokenAudio. Main thread.
class HeardAudioExport : public QObject {
    Q_OBJECT
public:
    explicit HeardAudioExport(QObject* parent = nullptr);

    // From start until its thread has ended, also after a cancel.
    bool isRunning() const { return running_; }
    // False, and nothing starts, while another export is running. `kinds` are the engines that
    // spoke the pieces, for what `finished` reports.
    bool start(QList<SpokenAudioLog::Piece> pieces, QList<TTSEngineKind> kinds,
               QString destination);
    // The export under way stops before its next piece and takes its partial file away; no
    // signal follows. The quit does this.
    void cancel();

signals:
    // At each whole percent of the pieces.
    void progress(int percent);
    void finished(const QList<TTSEngineKind>& kinds, const QString& destination);
    // Nothing was written; `message` says why, in the interface language.
    void failed(const QString& message);

private:
    bool running_ = false;
    CancelFlag cancel_;
};

}  // namespace zeto
