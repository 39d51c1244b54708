#pragma once
#include <functional>

namespace zeto {

// A value owned by the caller: read afresh at each use, written back on each change.
template <typename T>
struct ZRBinding {
    std::function<T()> get;
    std::function<void(T)> set;
};

}  // namespace zeto
