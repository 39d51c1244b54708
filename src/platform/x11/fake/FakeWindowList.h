#pragma once
#include "platform/x11/WindowList.h"

namespace zeto::x11 {

// A window list the test sets; counts the reads.
class FakeWindowList final : public WindowList {
public:
    QList<QVariantMap> windows;
    int reads = 0;
    QList<QVariantMap> onScreenWindows() override {
        ++reads;
        return windows;
    }
};

}  // namespace zeto::x11
