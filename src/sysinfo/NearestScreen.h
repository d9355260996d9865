#pragma once
// Which monitor holds a window: the one it overlaps most, or the nearest when it overlaps none.
#include <cstddef>
#include <vector>

namespace qel {

// A rectangle of the virtual desktop; right and bottom are exclusive.
struct TDesktopRect {
    long long left = 0;
    long long top = 0;
    long long width = 0;
    long long height = 0;
};

// Index into screens; the first of equals wins, 0 for an empty list.
std::size_t fNearestScreen(const std::vector<TDesktopRect>& screens, const TDesktopRect& window);

} // namespace qel
