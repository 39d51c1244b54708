#pragma once
#include <optional>

namespace zeto {

// The classified failure of one cloud request. Declared here, below telemetry, because the speech
// engines report it; telemetry reads it from here.
struct CloudFailure {
    enum class Cause { unauthorized, rateLimited, providerError, network, timeout, other };

    Cause cause = Cause::other;
    std::optional<int> httpStatus;

    bool operator==(const CloudFailure&) const = default;
};

}  // namespace zeto
