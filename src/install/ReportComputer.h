#pragma once
// The computer information the installation report carries. Gathered by the program's roof from
// sysinfo (which the installation layer cannot include) and handed to the installation window.
#include <string>

namespace qel {

// The computer information, by report key; gathered once by the main window.
struct TComputerTexts {
    std::string Com, Win, Res, Cpu, Ram, Raf;
};

} // namespace qel
