#pragma once
// Whether Qt can open a display here. Qt ends the whole process when its platform plugin cannot
// start (DISPLAY names a server that is gone, a stale WAYLAND_DISPLAY, a missing plugin). X and
// Wayland displays are asked directly, the way Qt's plugins will ask them; any other platform
// (a framebuffer, eglfs, vnc, a name Qt may not know) is tried in a child process with exactly the
// platform choice Qt itself would make.
#include <chrono>

namespace qel {

// argc/argv: the program's own, since Qt takes platform options from them. True when one of the
// platforms Qt would try can start; a probing child that hangs past the limit is killed and counts
// as no display. Call before any thread is started and before the application object exists.
bool fDisplayOpens(int argc, char* argv[], std::chrono::milliseconds limit = std::chrono::seconds(15));

} // namespace qel
