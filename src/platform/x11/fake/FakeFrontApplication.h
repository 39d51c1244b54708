#pragma once
#include "platform/x11/FrontApplication.h"

namespace zeto::x11 {

class FakeFrontApplication final : public FrontApplication {
public:
    FrontWindow window;
    FrontWindow frontWindow() override { return window; }
};

}  // namespace zeto::x11
