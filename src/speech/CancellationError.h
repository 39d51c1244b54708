#pragma once
#include <stdexcept>

namespace zeto {

// Work was cancelled (a stop, a new request, a generation that moved on); never reported.
class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("cancelled") {}
};

}  // namespace zeto
