#pragma once

namespace zeto {

// Image rows counted from the top: lower included, upper excluded.
struct RowRange {
    int lower = 0;
    int upper = 0;
    int size() const { return upper - lower; }
    bool operator==(const RowRange&) const = default;
};

// Both bounds included.
struct ClosedRowRange {
    int lower = 0;
    int upper = 0;
    bool contains(int row) const { return lower <= row && row <= upper; }
    bool operator==(const ClosedRowRange&) const = default;
};

}  // namespace zeto
