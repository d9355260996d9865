#pragma once
// The folder an update package is downloaded and unpacked into.
#include <string>

namespace qel {

// programFolder + "TEMP/TEMP-QEL", without a trailing separator. Existing folders of those names
// are found without regard to letter case (a "Temp" made by the suite's system is the same
// folder); what does not exist yet is named as written.
std::string fInstallWorkFolder(const std::string& programFolder);

// The package file in the work folder: "qel_akt.zip".
std::string fInstallPackageFile(const std::string& workFolder);

} // namespace qel
