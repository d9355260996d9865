#pragma once
// What a Linux system offers in place of the Windows version key and processor key, read from the
// text of its files.
#include "sysinfo/WindowsVersion.h"

#include <string>
#include <string_view>

namespace qel {

// The assignments of an os-release file (KEY=value, value optionally quoted, # comments).
TVersionValues fOsReleaseValues(std::string_view text);

// The version values as fWindowsVersion reads them: ProductName = NAME, DisplayVersion = VERSION_ID,
// CurrentBuild = the kernel release up to its first "-", no UBR, and the 64-bit mark when the
// machine (uname) is a 64-bit one. Example: "Debian GNU/Linux 12 (Build 6.1.0.0)".
TVersionValues fLinuxVersionValues(const TVersionValues& osRelease, std::string_view kernelRelease,
                                   std::string_view machine);

// The first "model name" of /proc/cpuinfo; empty when there is none (as on many ARM systems).
std::string fCpuInfoModelName(std::string_view text);

} // namespace qel
