#pragma once
// The single-instance rule for the program folder of this start, as both the window and the hidden
// run without a display apply it.
#include "shell/gui/SingleInstance.h"

#include <memory>

namespace qel {

// The held instance, or null when this start must end (another copy runs or is starting, or the
// private folder for the lock is missing, which is reported on standard error).
std::unique_ptr<TSingleInstance> fInstanceStart();

} // namespace qel
