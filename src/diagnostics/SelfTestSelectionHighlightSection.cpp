#include "diagnostics/SelfTestSections.h"
#include "diagnostics/WebSelectionHighlightSelfTest.h"

namespace zeto {

bool runSelectionHighlightScenarios() {
    using namespace WebSelectionHighlightSelfTest;
    bool all = checkCoordinates();
    all = checkWordAligner() && all;
    all = checkWalk() && all;
    all = checkHighlighter() && all;
    all = checkScrollDuringWalk() && all;
    all = checkRoute() && all;
    return all;
}

}  // namespace zeto
