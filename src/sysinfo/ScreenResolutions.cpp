/*
 * Formats monitor sizes as text and joins them into one line with the main monitor's size in
 * front.
 */
#include "sysinfo/ScreenResolutions.h"

#include "common/Text.h"

namespace qel {

std::string fMonitorResolution(const TScreenSize& screen) {
    return std::to_string(screen.width) + "x" + std::to_string(screen.height);
}

std::string fScreenResolutions(const std::vector<TScreenSize>& screens, std::size_t mainIndex) {
    if (mainIndex >= screens.size()) return {};
    const std::string main = fMonitorResolution(screens[mainIndex]);
    std::string out = main;
    if (screens.size() > 1) {
        bool mainSkipped = false;
        for (const TScreenSize& screen : screens) {
            const std::string text = fMonitorResolution(screen);
            // Texts are compared, not indexes: of two equal monitors the earlier is dropped even
            // when mainIndex names the later, and the line reads the same.
            if (!mainSkipped && text == main) {
                mainSkipped = true;
                continue;
            }
            out += ", " + text;
        }
    }
    return fTrim(out);
}

} // namespace qel
