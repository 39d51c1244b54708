#pragma once
#include "speech/SpeechRun.h"
#include "speech/TextRange.h"
#include "speech/VoiceID.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace zeto {

// What every speech engine offers its owner. Every member is called on the main thread and every
// callback is delivered there. A QObject so that late work can hold a QPointer to its engine.
class TTSEngine : public QObject {
public:
    using QObject::QObject;
    ~TTSEngine() override = default;

    // For each word just before it is heard: its range in the whole text and an engine-defined
    // time.
    std::function<void(TextRange, double)> onWordBoundary;
    // Once, when the last run of the current request has been heard; never after stop or
    // replacement.
    std::function<void()> onFinish;
    std::function<void()> onSpeechStarted;
    // A user-facing message when the request fails.
    std::function<void(const QString&)> onError;

    virtual bool isSpeaking() const = 0;
    virtual bool isPaused() const = 0;

    // One run at offset 0 with a neutral script.
    virtual void speak(const QString& text, const std::optional<VoiceID>& voice, float rate);
    // Replaces whatever the engine was speaking.
    virtual void speakRuns(const QList<SpeechRun>& runs, float rate) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends the current request at once; no onFinish follows.
    virtual void stop() = 0;
    // True when the engine moved in place; false when the caller must speak again from the offset.
    virtual bool seekToCharacter(int offset);
    virtual void prewarm();
};

}  // namespace zeto
