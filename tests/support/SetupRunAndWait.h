#pragma once
// A setup program started and waited for on the test's own thread, through the product's start.
#include "platform/RunAndWait.h"

#include <string>

namespace qel::test {

// kRunEnded once the program has ended, or the start's code.
int fRunAndWait(TProgramStarter& starter, TMessages& messages, const std::string& path,
                const std::string& parameters);

} // namespace qel::test
