#include "install/WorkFolder.h"

#include "platform/SuitePath.h"

namespace qel {

std::string fInstallWorkFolder(const std::string& programFolder) {
    return TSuitePathResolver(programFolder).fPath("TEMP/TEMP-QEL");
}

std::string fInstallPackageFile(const std::string& workFolder) {
    return fFolderWithSeparator(workFolder) + "qel_akt.zip";
}

} // namespace qel
