#pragma once
#include "speech/SpeechRun.h"

#include <QByteArray>
#include <QFuture>
#include <QList>

namespace zeto {

// Produces the audio of runs without playing it: MP3 byte blocks in order. A failure arrives as the
// future's exception.
class OfflineAudioRendering {
public:
    virtual ~OfflineAudioRendering() = default;

    virtual QFuture<QList<QByteArray>> renderAudio(const QList<SpeechRun>& runs, float rate) = 0;
};

}  // namespace zeto
