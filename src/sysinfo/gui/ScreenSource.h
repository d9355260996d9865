#pragma once
// The monitors as Qt sees them, for the screen resolutions of the installation report.
#include "sysinfo/ScreenResolutions.h"

#include <string>

class QWidget;

namespace qel {

// The resolution of the monitor holding the window, then those of the others in Qt's order.
std::string fScreenResolutions(const QWidget& mainWindow);
// The resolution of the monitor holding the window alone.
std::string fMonitorResolution(const QWidget& mainWindow);

} // namespace qel
