#pragma once
// The screen resolutions of the installation report: the monitor holding the main window first,
// then the others in the system's order.
#include <cstddef>
#include <string>
#include <vector>

namespace qel {

// A monitor's whole rectangle in device pixels (not its work area).
struct TScreenSize {
    int width = 0;
    int height = 0;
};

// "1920x1080".
std::string fMonitorResolution(const TScreenSize& screen);

// screens in the system's order; mainIndex is the one holding the main window. The first monitor
// whose text equals the main one's is skipped, since it already leads; every other one, equal or
// not, follows after ", ". Empty when mainIndex names no screen.
std::string fScreenResolutions(const std::vector<TScreenSize>& screens, std::size_t mainIndex);

} // namespace qel
