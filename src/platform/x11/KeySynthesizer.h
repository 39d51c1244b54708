#pragma once

namespace zeto::x11 {

class KeySynthesizer {
public:
    virtual ~KeySynthesizer() = default;
    // Whether any key is down (a hot key's chord still held would swallow a synthetic copy).
    virtual bool anyKeyHeld() = 0;
    // The Copy chord with Control alone; false when it could not be sent.
    virtual bool sendCopyKeystroke() = 0;
};

}  // namespace zeto::x11
