#pragma once

namespace qel {

// True when windows can be shown: always on Windows; elsewhere when DISPLAY or WAYLAND_DISPLAY
// names a display.
bool fHasDisplay();

} // namespace qel
