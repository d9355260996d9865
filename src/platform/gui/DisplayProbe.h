#pragma once
// Whether Qt can open a display here. Qt ends the whole process when its platform plugin cannot
// start (DISPLAY names a server that is gone, a stale WAYLAND_DISPLAY, a missing plugin), so the
// start is tried first in a child process, with exactly the platform choice Qt itself would make.
#include <chrono>

namespace qel {

// argc/argv: the program's own, since Qt takes platform options from them. True when the child
// could start Qt's platform within the limit; a child that hangs is killed and counts as no display.
// Call before any thread is started and before the application object exists.
bool fDisplayOpens(int argc, char* argv[], std::chrono::milliseconds limit = std::chrono::seconds(15));

} // namespace qel
