#pragma once
// The operating system's one-line description for the installation report, formed from the values
// of the system's version key (on Windows the registry's CurrentVersion key; other platforms fill
// the same names from their own sources).
#include <map>
#include <string>

namespace qel {

// Value name → text; a value that does not exist is absent. "UBR" holds the number in decimal.
using TVersionValues = std::map<std::string, std::string>;

// ProductName, then DisplayVersion or else ReleaseId, then the service pack ("Service Pack " → "SP"),
// then " (Build " + CurrentBuild + "." + UBR (0 when absent) + ")" and "-32bit" unless BuildLabEx
// names amd64. Example: "Windows 10 Pro 22H2 (Build 19045.4291)".
std::string fWindowsVersion(const TVersionValues& values);

} // namespace qel
