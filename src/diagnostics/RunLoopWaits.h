#pragma once
#include <functional>

namespace zeto::RuzSelfTest {

// Runs the main run loop for `ms`, so that work queued for the main thread happens meanwhile.
void settle(int ms);
// Runs the main run loop in 50 ms slices until `done` holds or `ms` pass; judges nothing.
void waitUntil(const std::function<bool()>& done, int ms = 3000);

}  // namespace zeto::RuzSelfTest
