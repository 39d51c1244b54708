#pragma once
#include <variant>

namespace zeto {

// Where the session's read is; every change of it is made here. A read begins preparing (its text
// being captured, recognised, translated or given vowel points) or speaking, and goes from
// preparing to speaking once its text is ready; a new read may begin at any point and replaces
// it, and any point may end it. While it speaks, each request to the engine starts a new
// utterance, which a network voice may keep silent for a while.
//
// A pause is not kept here: the engine may refuse one (nothing heard yet) and ends one itself (a
// new utterance, a stop), so the session asks the engine.
class ReadState {
    struct Idle {};
    struct Preparing {};
    struct Speaking {
        bool waitingForSound = false;
        // Paused on the on-device engine, the rate changed: the resume speaks again.
        bool respeakOnResume = false;
    };
    using State = std::variant<Idle, Preparing, Speaking>;

public:
    bool isReading() const { return !std::holds_alternative<Idle>(state_); }
    bool isPreparing() const { return std::holds_alternative<Preparing>(state_); }
    // Past preparing: there is a text, and the controls apply to it.
    bool isSpeaking() const { return std::holds_alternative<Speaking>(state_); }
    bool isWaitingForSound() const {
        const Speaking* s = std::get_if<Speaking>(&state_);
        return s && s->waitingForSound;
    }
    bool respeaksOnResume() const {
        const Speaking* s = std::get_if<Speaking>(&state_);
        return s && s->respeakOnResume;
    }

    // A new read, in place of whatever was there; true when there was none.
    bool beginPreparing() { return begin(Preparing{}); }
    bool beginSpeaking() { return begin(Speaking{}); }
    // The prepared text is to be spoken; false when the read has ended meanwhile.
    bool textReady() {
        if (!isReading())
            return false;
        state_ = Speaking{};
        return true;
    }
    // The engine was asked to speak. Outside speaking (ended, or still preparing) nothing changes.
    void speechAsked(bool waitsForSound) {
        if (Speaking* s = std::get_if<Speaking>(&state_))
            *s = Speaking{waitsForSound, false};
    }
    // True when the sound was waited for.
    bool soundStarted() {
        Speaking* s = std::get_if<Speaking>(&state_);
        if (!s || !s->waitingForSound)
            return false;
        s->waitingForSound = false;
        return true;
    }
    void pausedRateChange() {
        if (Speaking* s = std::get_if<Speaking>(&state_))
            s->respeakOnResume = true;
    }
    void resumed() {
        if (Speaking* s = std::get_if<Speaking>(&state_))
            s->respeakOnResume = false;
    }
    // True when the sound was still waited for.
    bool end() {
        const bool waited = isWaitingForSound();
        state_ = Idle{};
        return waited;
    }

private:
    bool begin(State first) {
        const bool wasIdle = !isReading();
        state_ = first;
        return wasIdle;
    }

    State state_;
};

}  // namespace zeto
