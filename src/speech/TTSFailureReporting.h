#pragma once
#include "speech/CloudFailure.h"
#include "speech/TTSFailureReason.h"

#include <functional>

namespace zeto {

// Added by engines that can tell why a cloud voice gave up; the routing engine consumes it.
class TTSFailureReporting {
public:
    virtual ~TTSFailureReporting() = default;

    std::function<void(TTSFailureReason)> onFailureReason;
    std::function<void(const CloudFailure&)> onCloudFailure;
};

}  // namespace zeto
