/*
 * Asks the system whether another process is debugging this one: a single API call on Windows, a
 * scan of the process's status text elsewhere.
 */
#include "platform/Debugger.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fstream>
#include <string>
#endif

namespace qel {

bool fDebuggerAttached() {
#ifdef _WIN32
    return IsDebuggerPresent() != 0;
#else
    std::ifstream status("/proc/self/status");
    const std::string key = "TracerPid:";
    for (std::string line; std::getline(status, line);) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const auto digit = line.find_first_not_of(" \t", key.size());
        // The value is the tracer's process number, so its first digit decides: "TracerPid:\t0"
        // gives false, "TracerPid:\t4711" true.
        return digit != std::string::npos && line[digit] != '0';
    }
    return false;
#endif
}

} // namespace qel
