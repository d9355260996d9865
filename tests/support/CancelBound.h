#pragma once
// How soon a cancel from another thread must have ended the wait it cancels. A bound on the wake-up
// that makes a cancel immediate, not a speed figure: without that wake-up the waits only notice a
// cancel at their own timeouts, a second or more.
#include <chrono>

namespace qel::test {

inline constexpr std::chrono::milliseconds kCancelBound{500};

} // namespace qel::test
