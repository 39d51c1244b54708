#pragma once
#include <optional>

#include "speech/CloudFailure.h"

namespace zeto {

// Errors of the proxy clients say which cloud failure they stand for.
class CloudFailureDescribing {
public:
    virtual ~CloudFailureDescribing() = default;
    virtual CloudFailure cloudFailure() const = 0;
};

// Errors of the account's access-token step say which cause they stand for, when one does
// (absent: the error is classified like any other).
class AccessTokenFailureClassifying {
public:
    virtual ~AccessTokenFailureClassifying() = default;
    virtual std::optional<CloudFailure::Cause> accessTokenFailureCause() const = 0;
};

}  // namespace zeto
