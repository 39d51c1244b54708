/*
 * Stands in for the keyboard with plain counters: a copy is counted, passed to onCopy when set,
 * and reported as sent.
 */
#pragma once
#include <functional>

#include "platform/x11/KeySynthesizer.h"

namespace zeto::x11 {

class FakeKeySynthesizer final : public KeySynthesizer {
public:
    int heldPolls = 0;  // anyKeyHeld answers true this many times
    int copies = 0;
    std::function<void()> onCopy;
    // With heldPolls at 2 the answers are true, true, then false.
    bool anyKeyHeld() override { return heldPolls-- > 0; }
    bool sendCopyKeystroke() override {
        ++copies;
        if (onCopy)
            onCopy();
        return true;
    }
};

}  // namespace zeto::x11
