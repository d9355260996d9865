#pragma once
// The setup program of an unpacked update package.
#include <string>

namespace qel {

// Full path of the first of these files that exists below workFolder, each name matched without
// regard to letter case (packages are made on a system that ignores it, "SETUP.EXE"):
//   setup.exe, <age>-A<ver>/setup.exe, <age>-I<ver>/setup.exe,
//   and only for the agenda "Rob" (in any letter case) OBY-A<ver>/setup.exe, OBY-I<ver>/setup.exe.
// Empty when none exists.
std::string fSetupFind(const std::string& workFolder, const std::string& age, const std::string& ver);

} // namespace qel
