#pragma once

namespace qel {

// True while a debugger is attached to this process (on Linux: a tracer in /proc/self/status).
bool fDebuggerAttached();

} // namespace qel
