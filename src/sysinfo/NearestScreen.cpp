/*
 * Chooses a screen in one pass, comparing overlap areas and falling back on distance only until
 * some overlap has been found.
 */
#include "sysinfo/NearestScreen.h"

#include <algorithm>

namespace qel {
namespace {

// Spans 0 to 1920 and 1900 to 2700 share 20. Separate spans would give a negative length, hence
// the floor of 0.
long long fOverlap(long long startA, long long lengthA, long long startB, long long lengthB) {
    return std::max(0LL, std::min(startA + lengthA, startB + lengthB) - std::max(startA, startB));
}

// Gap between two spans on one axis; 0 when they touch or overlap.
long long fGap(long long startA, long long lengthA, long long startB, long long lengthB) {
    return std::max({0LL, startB - (startA + lengthA), startA - (startB + lengthB)});
}

} // namespace

std::size_t fNearestScreen(const std::vector<TDesktopRect>& screens, const TDesktopRect& window) {
    std::size_t best = 0;
    long long bestArea = 0;
    long long bestDistance = -1; // squared, among screens the window does not overlap
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const TDesktopRect& screen = screens[i];
        const long long area = fOverlap(screen.left, screen.width, window.left, window.width) *
                               fOverlap(screen.top, screen.height, window.top, window.height);
        // Strictly greater, so the earlier of equal screens stays; this also displaces a screen
        // chosen by distance.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
        if (bestArea > 0) continue;
        const long long dx = fGap(screen.left, screen.width, window.left, window.width);
        const long long dy = fGap(screen.top, screen.height, window.top, window.height);
        // Squared distances order the same way as real ones, so no root is needed; -1 means none
        // measured yet.
        if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) {
            best = i;
            bestDistance = dx * dx + dy * dy;
        }
    }
    return best;
}

} // namespace qel
