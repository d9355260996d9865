/*
 * Judges by the environment alone and contacts no display server.
 */
#include "platform/Display.h"

#include <cstdlib>
#include <initializer_list>

namespace qel {

bool fHasDisplay() {
#ifdef _WIN32
    return true;
#else
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable set to an empty string counts as unset.
        if (value && *value) return true;
    }
    return false;
#endif
}

} // namespace qel
