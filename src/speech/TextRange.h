#pragma once

namespace zeto {

// A range of UTF-16 code units: where a spoken word lies in the whole text.
struct TextRange {
    int location = 0;
    int length = 0;

    int end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

}  // namespace zeto
